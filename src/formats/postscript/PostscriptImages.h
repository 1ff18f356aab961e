#pragma once
/// Image decoding of the interpreter: the image operator's dictionary form
/// with inline data, and the Illustrator binary blocks.

#include "formats/postscript/PostscriptContext.h"

/// The image operator with a dictionary: reads the inline data that follows
/// and calls `onImage` for the raster it makes.
bool ReadImageDictionary(CQN_PostscriptParser_Image& image, const CQN_PostscriptVM_Object_Dict& dict,
                         CQN_PostscriptVM_Context& context);
/// The imagemask operator with a dictionary: takes the samples from a data
/// source that the program reads, so the program goes on after them, and
/// calls `onImage` with the stencil in the current fill colour.
bool ReadImageMaskDictionary(const CQN_PostscriptVM_Object_Dict& dict, CQN_PostscriptVM_Context& context);
/// The operand forms of the image operators.
enum class PostscriptImageOperands {
    Gray,  ///< image: width height bits matrix source
    Color, ///< colorimage: width height bits matrix sources... multiple components
    Mask,  ///< imagemask: width height polarity matrix source
};
/// The image operators with operands in place of a dictionary: takes them,
/// reads the samples from the data sources (a procedure is called until it
/// has given them all) and calls `onImage` for the raster; a mask's raster is
/// the current fill colour where it paints and see-through elsewhere.
bool ReadImageOperands(PostscriptImageOperands form, CQN_PostscriptVM_Context& context);
/// A "%%BeginBinary:" block whose first line is "img" or "beginimage", with
/// the image dictionary on the operand stack; false (StackUnderflow) without it.
bool ReadBinaryImage(CQN_PostscriptParser_Image& image, const CQN_PostscriptVM_Object_String& block,
                     CQN_PostscriptVM_Context& context);
/// The size a CorelDraw EPS dictionary gives its images.
bool FindCorelBoundingBox(CQN_PostscriptVM_Context& context, double& width, double& height);
