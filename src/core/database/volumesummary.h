#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/volumesnow.h"

namespace trackfold {

// What the catalogue knows of one of its volumes, as `volumes` and the drive box show it.
struct VolumeSummary {
    std::string label;
    int rows = 0;
    std::int64_t totalMilliseconds = 0;
    std::uint64_t bytes = 0;  // of its rows' files when they were last seen
    std::string mountedAt;    // empty: offline
    std::int64_t lastRefreshed = 0;
};

// Every known volume of `volumes`, in the order the catalogue learnt them.
std::vector<VolumeSummary> SummariseVolumes(const SongTable& table, const VolumesNow& volumes);

}  // namespace trackfold
