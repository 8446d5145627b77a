#pragma once

// A German process locale (decimal comma) for one test, as hosts built on GUI
// toolkits set it from their user's environment; the previous locale comes
// back when the scope ends. Linux names it "de_DE.UTF-8" (the install script
// generates it), Windows C runtimes "German_Germany.1252".

#include <clocale>
#include <cstring>
#include <string>

namespace TarrowTestSupport {

class GermanLocale {
public:
    GermanLocale() : previous(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                name_ = name;
                break;
            }
        }
        // Only a locale whose C library writes a decimal comma shows anything.
        if (!name_.empty() && std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
            std::setlocale(LC_ALL, previous.c_str());
            name_.clear();
        }
    }
    ~GermanLocale() { std::setlocale(LC_ALL, previous.c_str()); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // Empty when the system has no German locale: the caller skips its test.
    const std::string& name() const { return name_; }
    // The locale as the C library names it now, to show a call left it alone.
    static std::string current() { return std::setlocale(LC_ALL, nullptr); }

    static constexpr const char* kMissing =
        "no German locale (de_DE.UTF-8) on this system: run scripts/install-deps.sh, which "
        "generates it";

private:
    std::string previous;
    std::string name_;
};

}  // namespace TarrowTestSupport
