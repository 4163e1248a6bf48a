// The rename journal's reader on arbitrary bytes: what it reads is what was written whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/renamejournal.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto entries = ParseRenameJournal(bytes);
    // The entries read are the whole ones the bytes begin with, and read back unchanged.
    const std::string written = RenderRenameJournal(entries);
    Check(bytes.starts_with(written));
    const auto again = ParseRenameJournal(written);
    Check(again.size() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        Check(again[i].oldCell == entries[i].oldCell && again[i].newCell == entries[i].newCell &&
              again[i].oldFile == entries[i].oldFile && again[i].newFile == entries[i].newFile);
    return 0;
}
