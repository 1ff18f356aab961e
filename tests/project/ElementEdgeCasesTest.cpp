// Object elements that other programs write and that a save must keep: the
// generic object element with members of its own, and version-4 pictures
// that name their file without carrying its bytes.

#include "project/ObjectXml.h"
#include "project/Vskf.h"

#include "imaging/Image.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// One closed square of `side` internal units, written with zero keys so
/// that each number is the coordinate plus its node index.
std::string Square(int side)
{
    const std::string s = std::to_string(side);
    return "<path_list emw=\"1\" emh=\"1\" emx=\"0\" ><pth i=\"1\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:" +
           std::to_string(side + 1) + ",0 Lp:" + std::to_string(side + 2) + "," + s + " Lp:3," + s +
           " Z;\"/></path_list>";
}

} // namespace

// An object element of a kind this program has no element for, holding
// members, carries its own outline beside them. It opens as a group whose
// first member is that outline, so it is drawn and cut below the members,
// and a save keeps the outline and the members alike.
TEST(ProjectGenericObjects, AnOutlineBesideMembersSurvivesASave)
{
    CQN_VeskVskfV6 format;
    const std::string identity =
        "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />";
    const std::string file = "<object_group id=\"2\" name=\"Outline\" stroke_color=\"255\">" + identity +
                             Square(288) + "<object id=\"3\">" + identity + Square(96) + "</object>" +
                             "<object id=\"4\">" + identity + Square(96) + "</object></object_group>";
    const auto expectOutlineAndMembers = [](const CQN_VeskObject& group, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(group.GetKind(), ObjectKind::Group);
        EXPECT_EQ(group.GetId(), 2);
        EXPECT_EQ(group.path_list.GetCount(), 0u) << "the outline is not left on the group";
        ASSERT_EQ(group.GetChildCount(), 3u) << "the outline and both members";
        const CQN_VeskObject& outline = *group.GetChild(0);
        EXPECT_EQ(outline.GetKind(), ObjectKind::Shape);
        EXPECT_NE(outline.GetId(), 2) << "the element's id stays the group's";
        EXPECT_EQ(outline.stroke_color.red, 1.0) << "the element's own colours";
        EXPECT_EQ(outline.stroke_color.green, 0.0);
        ASSERT_EQ(outline.path_list.GetCount(), 1u);
        const CQN_VeskPath& square = *outline.path_list.GetPath(0);
        ASSERT_GE(square.GetNodeCount(), 3u);
        EXPECT_NEAR(square.GetNode(2)->bx, 288, 1e-3);
        EXPECT_NEAR(square.GetNode(2)->by, 288, 1e-3);
        EXPECT_EQ(group.GetChild(1)->path_list.GetCount(), 1u);
        EXPECT_EQ(group.GetChild(2)->path_list.GetCount(), 1u);
    };
    auto opened = ReadObjectXml(format, file);
    ASSERT_TRUE(opened);
    expectOutlineAndMembers(*opened, "opened");
    auto reopened = ReadObjectXml(format, WriteObjectXml(format, *opened));
    ASSERT_TRUE(reopened);
    expectOutlineAndMembers(*reopened, "saved and opened again");
}

// A version-4 picture without embedded bytes whose source file is there
// comes from that file, not as the one-pixel stand-in that the next save
// would embed in place of the picture.
TEST(ProjectImages, Version4PictureWithoutBytesComesFromItsSourceFile)
{
    // A 4 x 2 red PNG, made with Python's zlib and struct.
    static const std::uint8_t kRedPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xf0,
        0xca, 0xea, 0x34, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0x00, 0x47, 0x0c, 0xc8, 0x1c, 0x00, 0x6f, 0xaa, 0x07, 0xf9, 0x80, 0xdc, 0x00,
        0x28, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const auto folder = std::filesystem::temp_directory_path() / "project-tests";
    std::filesystem::create_directories(folder);
    const auto source = folder / "red-source.png";
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(kRedPng), sizeof kRedPng);

    CQN_VeskVskfV4 format;
    auto object = ReadObjectXml(format, "<image img_src2=\"" + source.string() +
                                      "\" img_w=\"4\" img_h=\"2\" img_dpix=\"96\" img_dpiy=\"96\" "
                                      "img_data_type=\"png\" id=\"2\" />");
    ASSERT_TRUE(object);
    CQN_Image stored;
    ASSERT_TRUE(static_cast<CQN_VeskObjectImage&>(*object).DecodeStoredImage(stored));
    EXPECT_EQ(stored.Width(), 4);
    EXPECT_EQ(stored.Height(), 2);
}

// The outline of a generic object element is placed by the element's
// transform once, whether or not the element holds members. A 3-inch square
// under a transform that doubles it stands 6 inches (576 units) wide alone.
// Beside a member the outline becomes the group's first member, and the
// group passes its transform down to its members when the page is opened,
// as it does for the member beside it: the outline stands 6 inches wide
// there too, and again after a save.
TEST(ProjectGenericObjects, AnOutlineBesideMembersIsPlacedByTheElementsTransform)
{
    CQN_VeskVskfV6 format;
    const std::string doubled =
        "<transform a=\"2\" b=\"0\" c=\"0\" d=\"0\" e=\"2\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />";
    const std::string identity =
        "<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />";
    // Reads an element and places it as opening a page does.
    const auto open = [&](const std::string& xml) {
        auto object = ReadObjectXml(format, xml);
        if (object)
            object->ApplyIdentity(0);
        return object;
    };
    const auto farCorner = [](CQN_VeskObject& shape) {
        const CQN_VeskPath& square = *shape.path_list.GetPath(0);
        return std::pair{square.GetNode(2)->x, square.GetNode(2)->y};
    };
    auto alone = open("<object id=\"2\">" + doubled + Square(288) + "</object>");
    ASSERT_TRUE(alone);
    ASSERT_EQ(alone->path_list.GetCount(), 1u);
    EXPECT_NEAR(farCorner(*alone).first, 576, 1e-3) << "a lone outline is placed by its transform";
    EXPECT_NEAR(farCorner(*alone).second, 576, 1e-3);

    auto opened = open("<object_group id=\"2\">" + doubled + Square(288) + "<object id=\"3\">" + identity +
                       Square(96) + "</object></object_group>");
    ASSERT_TRUE(opened);
    auto reopened = open(WriteObjectXml(format, *opened));
    ASSERT_TRUE(reopened);
    for (CQN_VeskObject* group : {opened.get(), reopened.get()}) {
        SCOPED_TRACE(group == opened.get() ? "opened" : "saved and opened");
        ASSERT_EQ(group->GetChildCount(), 2u);
        CQN_VeskObject& outline = *group->GetChild(0);
        ASSERT_EQ(outline.path_list.GetCount(), 1u);
        EXPECT_NEAR(farCorner(outline).first, 576, 1e-3);
        EXPECT_NEAR(farCorner(outline).second, 576, 1e-3);
        EXPECT_NEAR(farCorner(*group->GetChild(1)).first, 192, 1e-3) << "the member is placed by the element's transform";
    }
}
