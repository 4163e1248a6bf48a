#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "formats/songfile.h"

namespace trackfold {

// Receives the bytes of a song's audio, in order and in pieces of any size.
using AudioPayloadSink = std::function<void(std::span<const unsigned char>)>;

// Feeds `sink` the audio of the open regular file `fd` (`size` bytes) of `format` without any
// tag, so that two copies of one recording tagged differently give the same bytes: the MPEG
// frames after the ID3v2 tags and the memo and before an APEv2, Lyrics3 or ID3v1 tag; the FLAC
// frames after the metadata blocks; the audio packets of an Ogg Vorbis or Opus stream after its
// header packets (not the pages around them, whose numbers shift with the comment's size); the
// media data of an MP4 file; the sound data of a WAV or AIFF file. False when the file holds no
// audio that can be told apart from its tags (ADTS, another codec in Ogg, a damaged file); the
// sink may then have been fed a part.
bool ReadAudioPayload(int fd, std::uint64_t size, SongFormat format, const AudioPayloadSink& sink);

}  // namespace trackfold
