#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "database/workspace.h"

namespace trackfold {

// What a playlist reader does with each entry it reads (AddFile, or a collector in tests).
using PlaylistEntryAction = std::function<void(const std::string& entry)>;

// Playlists and database files may name one another; reading stops this deep so that a cycle
// through differently spelt paths still ends.
inline constexpr std::size_t kMaxContainerNesting = 16;

// True when the container at `fullPath` may be read now: it is not being read already (it would
// otherwise read itself for ever) and fewer than kMaxContainerNesting are open.
bool MayReadContainer(const Workspace& ws, const std::string& fullPath);

// Marks `fullPath` as being read for the object's lifetime, when MayReadContainer allows it.
class ContainerRead {
  public:
    ContainerRead(Workspace& ws, std::string fullPath);
    ~ContainerRead();
    ContainerRead(const ContainerRead&) = delete;
    ContainerRead& operator=(const ContainerRead&) = delete;

    bool Entered() const { return entered_; }

  private:
    Workspace& ws_;
    bool entered_;
};

// The whole content of a regular file of at most `maxBytes` bytes, or nothing when it cannot be
// read or is larger. Opening never blocks: a FIFO or device that carries a playlist's name is
// refused rather than waited on.
std::optional<std::string> ReadContainerBytes(const std::string& fullPath, std::size_t maxBytes);

}  // namespace trackfold
