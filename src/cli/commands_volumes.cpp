/*
 * Prints a summary of each volume, as tab-separated lines or as one JSON array. Volumes checks the
 * format before it gathers anything, gets the summaries from SummariseVolumes and builds the whole
 * output in one string, which reaches the stream in a single write at the end. The two Append
 * functions add one volume each and read the same signs: an empty mountedAt means offline, and an
 * empty refresh text means never refreshed.
 */
#include <ostream>
#include <string>

#include "cliapp.h"
#include "database/timecell.h"
#include "database/volumesummary.h"
#include "listformat.h"

namespace trackfold::cli {

namespace {

void AppendTsvLine(std::string& out, const VolumeSummary& volume) {
    AppendShownField(out, volume.label, ListFormat::Kind::Tsv);
    out += '\t' + std::to_string(volume.rows) + '\t' + TimeText(volume.totalMilliseconds) + '\t' +
           std::to_string(volume.bytes) + '\t';
    if (volume.mountedAt.empty()) {
        // The tab after "offline" leaves the WHERE field empty but present, so a line has seven
        // fields either way and LAST REFRESHED stays the seventh.
        out += "offline\t";
    } else {
        out += "mounted\t";
        AppendShownField(out, volume.mountedAt, ListFormat::Kind::Tsv);
    }
    const std::string refreshed = VolumeTimeText(volume.lastRefreshed);
    out += '\t' + (refreshed.empty() ? std::string("never") : refreshed) + '\n';
}

void AppendJsonObject(std::string& out, const VolumeSummary& volume) {
    out += "{\"label\": ";
    out += JsonText(volume.label);
    out += ", \"rows\": " + std::to_string(volume.rows) +
           ", \"total_ms\": " + std::to_string(volume.totalMilliseconds) + ", \"total\": \"" +
           TimeText(volume.totalMilliseconds) + "\", \"bytes\": " + std::to_string(volume.bytes) +
           ", \"mounted\": " + (volume.mountedAt.empty() ? "false" : "true") +
           ", \"mount_directory\": ";
    // An offline volume keeps this key with null as its value, so a reader finds the same keys in
    // each object.
    if (volume.mountedAt.empty())
        out += "null";
    else
        out += JsonText(volume.mountedAt);
    out += ", \"last_refreshed\": ";
    const std::string refreshed = VolumeTimeText(volume.lastRefreshed);
    if (refreshed.empty())
        out += "null";
    else
        out += JsonText(refreshed);
    out += '}';
}

// volumes [--format tsv|json]: one line (or object) per volume of the catalogue.
int Volumes(CliContext& c) {
    // The default is tsv even at a terminal, unlike ListFormatOf, which picks a table there.
    const std::string format = c.Value("--format").value_or("tsv");
    if (format != "tsv" && format != "json")
        throw UsageError("volumes prints tsv or json, not '" + format + "'");
    const std::vector<VolumeSummary> volumes = SummariseVolumes(c.ws.table, VolumesNow::Find(c.ws));
    std::string out;
    if (format == "json") {
        out += '[';
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            out += i == 0 ? "\n  " : ",\n  ";
            AppendJsonObject(out, volumes[i]);
        }
        // No volumes gives "[]" on one line. Otherwise each object has its own line, and the
        // newline here puts the closing bracket on a line of its own.
        out += volumes.empty() ? "]\n" : "\n]\n";
    } else {
        for (const VolumeSummary& volume : volumes) AppendTsvLine(out, volume);
    }
    c.out << out;
    return 0;
}

const CliOption kVolumesOptions[] = {
    {"--format", "tsv|json",
     "tsv (default): LABEL, ROWS, TOTAL, BYTES, mounted|offline, WHERE, "
     "LAST REFRESHED tab-separated; json"},
};

const CliCommand kCommands[] = {
    {.name = "volumes",
     .table = TableUse::Reads,
     .options = kVolumesOptions,
     .summary = "List the disks and discs of the catalogue: their rows, total time and size, "
                "where each is mounted or that it is offline, and when it was last refreshed.",
     .example = "--db songs.qtb volumes --format json",
     .run = Volumes},
};

}  // namespace

std::span<const CliCommand> VolumeCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
