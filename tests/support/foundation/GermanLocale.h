#pragma once
/// Switches the process to a German locale, whose numbers take a decimal
/// comma, for as long as it lives, and back to the classic one afterwards.
/// When the system has no German locale, one is built into the test's own
/// temporary folder; Active() tells whether the switch took place.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

class GermanLocale
{
public:
    GermanLocale()
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
            active_ = true;
            return;
        }
        // glibc looks for the locale under LOCPATH by its normalised name.
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/locales";
        std::filesystem::create_directories(folder);
        const std::string build = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.utf8 >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0 && !std::filesystem::exists(folder + "/de_DE.utf8"))
            return;
        setenv("LOCPATH", folder.c_str(), 1);
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    [[nodiscard]] bool Active() const { return active_; }

private:
    bool active_ = false;
};
