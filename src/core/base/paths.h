#pragma once

#include <string>

namespace trackfold {

// `name` as a full, lexically normalised path ("." and ".." folded, no doubled "/"), resolved
// against `currentDirectory` (the workspace's) when it is relative. Links are not followed.
std::string AbsolutePath(const std::string& currentDirectory, const std::string& name);
// What follows the last "/" (the whole text when there is none).
std::string FileNamePart(const std::string& path);
// Everything up to and including the last "/" (empty when there is none).
std::string DirectoryPart(const std::string& path);
// `path` with every byte outside the URI unreserved set and "/" written as %XX: the form file
// URIs and trash info files carry, so names that are not UTF-8 survive unchanged.
std::string PercentEncodePath(const std::string& path);
// The directory that holds the running executable, with a trailing "/".
std::string ExecutableDirectory();
// A picture of the program's artwork ("splash.bmp", "skins/x.bmp"): beside the executable, or
// in the installed share directory; the first place when it is in neither.
std::string ArtworkPath(const std::string& programDirectory, const std::string& name);
// The process's working directory at start-up, with no trailing "/" (but "/" itself).
std::string StartDirectory();

}  // namespace trackfold
