// Arbitrary bytes as a settings file: every key is read, then a value is set, and the value read
// back must be the one written (up to a line break, and at most the length a reader keeps).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/inifile.h"
#include "settings/settingsfile.h"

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
    const std::string_view line =
        value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    const auto back = written.ReadString(section, key);
    if (!back || *back != line.substr(0, kMaxProfileValue)) std::abort();

    // The whole settings pass over the same text (it rescans the text once per key, so not on
    // every input).
    if ((pick & 0x80) == 0) return 0;
    ProfileText again(text);
    again.WriteStrings(SettingsWrites(settings, settings.decodingPriority));
    again.WriteStrings(WindowLayoutWrites(layout, settings));
    return 0;
}
