#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings/profilereader.h"

namespace trackfold {

// Values laid over another reader for one run (never written anywhere): a value set here answers
// for its section and key, everything else comes from the reader below. Names match as in the
// file, and a value is trimmed and cut as the file's would be.
class ProfileOverlay : public ProfileReader {
  public:
    explicit ProfileOverlay(const ProfileReader& below) : below_(below) {}

    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::optional<std::string> ReadString(std::string_view section,
                                          std::string_view key) const override;

  private:
    static std::pair<std::string, std::string> Folded(std::string_view section,
                                                      std::string_view key);

    const ProfileReader& below_;
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace trackfold
