// Arbitrary bytes as a settings file: every key is read, then a value is set, and the value read
// back must be the one written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/inifile.h"
#include "settings/settingsfile.h"

namespace {

std::string_view Trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string text(reinterpret_cast<const char*>(data), size);

    ProfileText file(text);
    Settings settings;
    WindowLayout layout;
    LoadSettings(file, settings, "/opt/trackfold/");
    LoadWindowLayout(file, layout, settings);

    // The last bytes choose what to write, so the fuzzer can steer it.
    static constexpr std::string_view kSections[] = {"Visual", "Edit", " Edit", "edit", "a]b", ""};
    static constexpr std::string_view kKeys[] = {"ViewSplash", "Recent1", "JolietOrRomeo", "k"};
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    const std::string_view section = kSections[pick % std::size(kSections)];
    const std::string_view key = kKeys[(pick / 8) % std::size(kKeys)];
    const std::string_view value = std::string_view(text).substr(size / 2);

    ProfileText written(text);
    written.WriteString(section, key, value);
    const std::string_view line = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    const auto back = written.ReadString(section, key);
    if (!back || *back != Trimmed(line).substr(0, kMaxProfileValue)) std::abort();

    // The whole settings pass over the same text.
    ProfileText again(text);
    again.WriteStrings(SettingsWrites(settings, settings.Priority));
    again.WriteStrings(WindowLayoutWrites(layout, settings));
    return 0;
}
