/*
 * Checks frame-header parsing, the search for the first audio frame and the measuring of length
 * and bit rate on MPEG audio streams, most of them synthesized in memory. Each parameterized case
 * builds a stream with its expected figures, which the tests surround with tags or junk, write to
 * a temporary file and measure. The result is compared with the builder's own arithmetic, between
 * the path, buffer and open-descriptor entry points and, for the bare stream, with libmpg123's
 * full scan where the case allows it. A last group encodes raw samples with the lame program and
 * is skipped when that is not installed.
 */
#include "playback/mpegstream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "mpegstream_fixture.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::FrameFormat;
using testing::StreamWriter;
using testing::TempDir;
using testing::WriteFileBytes;

using Bytes = std::span<const unsigned char>;

// The span owns nothing, so the string must outlive it. A temporary passed as an argument is
// enough only for a use that ends within the same full expression.
std::span<const unsigned char> AsBytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// libmpg123's own count of decoded samples per channel after scanning every frame, gapless
// trimming included.
std::optional<std::int64_t> LibraryLength(const std::string& path) {
    int error = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh) return std::nullopt;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    std::optional<std::int64_t> length;
    // The scan reads the whole file, so the length that follows is a count and not an estimate
    // from the first frames. A stream that fails to open or scan leaves the result empty, and the
    // handle is still closed and deleted below.
    if (mpg123_open(mh, path.c_str()) == MPG123_OK && mpg123_scan(mh) == MPG123_OK) {
        const off_t samples = mpg123_length(mh);
        // A negative value is libmpg123's error code, not a length.
        if (samples >= 0) length = samples;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    return length;
}

TEST(FrameHeader, DecodesFieldsAndRefusesReservedValues) {
    struct Row {
        std::uint32_t word;
        std::optional<FrameHeader> expected;  // version, layer, bitrate, rate, spf, size
    };
    auto h = [](MpegVersion v, int layer, int bitrate, int rate, int spf, int size) {
        FrameHeader f;
        f.version = v;
        f.layer = layer;
        f.bitrate = bitrate;
        f.sampleRate = rate;
        f.samplesPerFrame = spf;
        f.frameSize = size;
        return f;
    };
    const Row rows[] = {
        {0xFFFB9064, h(MpegVersion::Mpeg1, 3, 128000, 44100, 1152, 417)},
        {0xFFFB9264, h(MpegVersion::Mpeg1, 3, 128000, 44100, 1152, 418)},  // padded
        {0xFFF38064, h(MpegVersion::Mpeg2, 3, 64000, 22050, 576, 208)},
        {0xFFE348C4, h(MpegVersion::Mpeg25, 3, 32000, 8000, 576, 288)},
        {0xFFFDA404, h(MpegVersion::Mpeg1, 2, 192000, 48000, 1152, 576)},
        {0xFFFFC204, h(MpegVersion::Mpeg1, 1, 384000, 44100, 384, 420)},  // 4-byte padding slot
        {0xFFE5EAC4, h(MpegVersion::Mpeg25, 2, 160000, 8000, 1152, kMaxFrameSize)},
        {0xFFFA9064, h(MpegVersion::Mpeg1, 3, 128000, 44100, 1152, 417)},  // with CRC
        {0xFFEB9064, std::nullopt},                                        // reserved version
        {0xFFF99064, std::nullopt},                                        // reserved layer
        {0xFFFBF064, std::nullopt},                                        // bit-rate index 15
        {0xFFFB0064, std::nullopt},                                        // free format
        {0xFFFB9C64, std::nullopt},                                        // reserved sample rate
        {0xFFFB9066, std::nullopt},                                        // reserved emphasis
        {0xFEFB9064, std::nullopt},                                        // no sync
    };
    for (const Row& row : rows) {
        // The word is split with its highest byte first, the order in which a header lies in the
        // file, whatever the byte order of the machine.
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(row.word >> 24), static_cast<unsigned char>(row.word >> 16),
            static_cast<unsigned char>(row.word >> 8), static_cast<unsigned char>(row.word)};
        const auto got = ParseFrameHeader(bytes);
        SCOPED_TRACE(::testing::Message() << std::hex << row.word);
        // A mismatch in presence ends the test here, so past the next line both optionals hold a
        // value and may be dereferenced.
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->version, row.expected->version);
        EXPECT_EQ(got->layer, row.expected->layer);
        EXPECT_EQ(got->bitrate, row.expected->bitrate);
        EXPECT_EQ(got->sampleRate, row.expected->sampleRate);
        EXPECT_EQ(got->samplesPerFrame, row.expected->samplesPerFrame);
        EXPECT_EQ(got->frameSize, row.expected->frameSize);
    }
    // Three bytes of an otherwise valid header: one short of the four needed, so the parser must
    // refuse without reading past the span.
    EXPECT_FALSE(ParseFrameHeader(std::span<const unsigned char>(AsBytes("\xFF\xFB\x90"))));
}

// A synthetic stream and what measuring it must give.
struct Built {
    // Includes a Xing or VBRI frame where the case has one, but none of the surrounding tags or
    // junk. The expected audio start and end are derived from its size.
    std::string audio;
    std::uint64_t samples = 0;  // per channel, as decoded
    int sampleRate = 0;
    int samplesPerFrame = 0;
    LengthSource source = LengthSource::ConstantBitrate;
    std::int32_t bitrate = 0;  // 0: variable, the average of the audio frames is expected
    // Leaves out a Xing or VBRI frame, since the expected average bit rate is that of the audio
    // frames alone.
    std::uint64_t audioFrameBytes = 0;
    bool exact = true;          // else within one frame
    bool lameTag = false;       // libmpg123 then trims the same delay and padding
    bool libraryAgrees = true;  // libmpg123's full scan counts the same frames
};

// The stream is built by a function, so its bytes are made when a test asks for them and not while
// the table is initialized. The name becomes part of the test's name and may hold only letters and
// digits.
struct StreamCase {
    const char* name;
    std::function<Built()> build;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter by name instead of dumping the object's bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// The source keeps its default, ConstantBitrate, and the length may be off by one frame because it
// is not backed by a frame count in a header. For 300 frames at 44.1 kHz, 345600 samples are
// expected, which is 7836 ms.
Built Cbr(FrameFormat f, int kbps, int frames) {
    StreamWriter w(f);
    w.Frames(kbps, frames);
    Built b;
    b.audio = w.Bytes();
    b.samples =
        static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(f.SamplesPerFrame());
    b.sampleRate = f.sampleRate;
    b.samplesPerFrame = f.SamplesPerFrame();
    b.bitrate = kbps * 1000;
    b.audioFrameBytes = b.audio.size();
    b.exact = false;
    return b;
}

// Frames whose bit rate changes from frame to frame, after `headFrames` at `headKbps`.
StreamWriter VbrFrames(FrameFormat f, int headKbps, int headFrames, std::vector<int> cycle,
                       int frames) {
    StreamWriter w(f);
    w.Frames(headKbps, headFrames);
    // The rates are taken in turn and start over at the end of the list, so `cycle` must not be
    // empty when `frames` is above zero.
    for (int i = 0; i < frames; ++i) w.Frame(cycle[static_cast<std::size_t>(i) % cycle.size()]);
    return w;
}

// `tagFrame` goes in front of the audio but adds neither to the samples nor to the audio bytes; an
// empty one gives a stream without a header. The bit rate stays 0, so the test expects a variable
// rate unless the caller sets one.
Built Vbr(FrameFormat f, const StreamWriter& w, const std::string& tagFrame, LengthSource source) {
    Built b;
    b.audio = tagFrame + w.Bytes();
    b.samples = static_cast<std::uint64_t>(w.FrameCount()) *
                static_cast<std::uint64_t>(f.SamplesPerFrame());
    b.sampleRate = f.sampleRate;
    b.samplesPerFrame = f.SamplesPerFrame();
    b.source = source;
    b.audioFrameBytes = w.Bytes().size();
    return b;
}

const FrameFormat kMpeg1L3{MpegVersion::Mpeg1, 3, 44100, false};
const FrameFormat kMpeg2L3{MpegVersion::Mpeg2, 3, 22050, false};

const StreamCase kStreamCases[] = {
    {"Mpeg1Layer3Cbr128", [] { return Cbr(kMpeg1L3, 128, 300); }},
    {"Mpeg2Layer3Cbr64", [] { return Cbr(kMpeg2L3, 64, 200); }},
    {"Mpeg25Layer3Mono8kHz",
     [] {
         return Cbr({MpegVersion::Mpeg25, 3, 8000, true}, 32, 120);
     }},
    {"Mpeg1Layer2Cbr192",
     [] {
         return Cbr({MpegVersion::Mpeg1, 2, 48000, false}, 192, 150);
     }},
    {"Mpeg1Layer1Cbr384",
     [] {
         return Cbr({MpegVersion::Mpeg1, 1, 44100, false}, 384, 400);
     }},
    {"OneFrameOnly",
     [] {
         Built b = Cbr(kMpeg1L3, 128, 1);
         b.libraryAgrees = false;  // libmpg123 wants a second header to trust the first
         return b;
     }},
    {"XingVbr",
     [] {
         // 3 + 400 frames of 1152 samples are 464256 samples, so the length must come out as
         // exactly 10527 ms. The count is taken from the writer so that header and stream cannot
         // drift apart.
         const auto w = VbrFrames(kMpeg1L3, 192, 3, {128, 160, 96, 224, 112}, 400);
         const auto n = static_cast<std::uint32_t>(w.FrameCount());
         return Vbr(kMpeg1L3, w, testing::XingFrame(kMpeg1L3, 128, false, n, 0),
                    LengthSource::XingHeader);
     }},
    {"VbriVbr",
     [] {
         const auto w = VbrFrames(kMpeg2L3, 64, 3, {32, 48, 80, 64}, 300);
         const auto n = static_cast<std::uint32_t>(w.FrameCount());
         Built b =
             Vbr(kMpeg2L3, w, testing::VbriFrame(kMpeg2L3, 64, n, 0), LengthSource::VbriHeader);
         b.exact = false;  // libmpg123 plays the VBRI frame as one more silent frame
         return b;
     }},
    // The first frames say 320 kbit/s, the rest is far lower: guessing from the first frame
    // would give a fraction of the true length.
    {"VbrWithoutHeader",
     [] {
         // 620 frames give 714240 samples, or 16195 ms. With no header to state this, the expected
         // source is a walk over the frames, and the result must still be exact.
         const auto w = VbrFrames(kMpeg1L3, 320, 20, {32, 40, 48, 64, 32}, 600);
         return Vbr(kMpeg1L3, w, "", LengthSource::FrameWalk);
     }},
    {"InfoWithLameDelayAndPadding",
     [] {
         StreamWriter w(kMpeg1L3);
         w.Frames(128, 100);
         Built b =
             Vbr(kMpeg1L3, w, testing::XingFrame(kMpeg1L3, 128, true, 100, 0, std::pair{576, 1000}),
                 LengthSource::XingHeader);
         // The encoder's delay and padding are not part of the song: 115200 - 1576 leaves 113624
         // samples, or 2576 ms.
         b.samples -= 576 + 1000;
         // The source is a header, yet every frame has the same rate. Setting it makes the test
         // expect exactly 128000 and a stream not marked as variable.
         b.bitrate = 128000;
         b.lameTag = true;
         return b;
     }},
    // A header that disagrees with the file still wins: it is what the encoder counted.
    {"XingCountWinsOverFileSize",
     [] {
         // The header claims 5000 frames where 50 exist, so 130612 ms are expected. The expected
         // average follows from the bytes present over that claimed length and is therefore far
         // below the 128 and 160 kbit/s of the frames.
         const auto w = VbrFrames(kMpeg1L3, 128, 0, {128, 160}, 50);
         Built b = Vbr(kMpeg1L3, w, testing::XingFrame(kMpeg1L3, 128, false, 5000, 0),
                       LengthSource::XingHeader);
         b.samples = 5000 * 1152;
         b.libraryAgrees = false;
         return b;
     }},
    // A download cut short keeps the header of the whole stream, whose byte count runs past the
    // end: the frames that are there are counted instead.
    {"CutShortBehindItsXingHeader",
     [] {
         // 90 frames are present where the header claims 900 frames and 4,000,000 bytes. The
         // expected length is that of the 90: 103680 samples, or 2351 ms.
         const auto w = VbrFrames(kMpeg1L3, 128, 0, {128, 160, 96}, 90);
         Built b = Vbr(kMpeg1L3, w, testing::XingFrame(kMpeg1L3, 128, false, 900, 4'000'000),
                       LengthSource::FrameWalk);
         b.libraryAgrees = false;
         return b;
     }},
};

// An ID3v2.4 tag with a footer, holding a frame full of bytes that look like audio.
std::string Id3v2WithFooter() {
    StreamWriter inTag({MpegVersion::Mpeg1, 2, 48000, false});
    inTag.Frames(64, 2);
    std::string tag = testing::Id3v2Tag(inTag.Bytes());
    // Byte 3 is the major version and byte 5 holds the flags, of which 0x10 announces a footer.
    // Both must be set before the footer is made, because it repeats them.
    tag[3] = '\x04';
    tag[5] = '\x10';
    // The footer is the 10-byte header again with its identifier reversed: "3DI", then version,
    // flags and size. It lets a reader coming from the end of the file find the tag's size and
    // step over its contents.
    return tag + "3DI" + tag.substr(3, 7);
}

// What surrounds the audio in a file. The size of `before` is also the offset at which the audio
// must be found.
struct Wrapping {
    const char* name;
    std::string before;
    std::string after;
};

std::vector<Wrapping> Wrappings() {
    // Four chained layer II frames inside the tag: only the tag's size tells they are no audio.
    StreamWriter inTag({MpegVersion::Mpeg1, 2, 48000, false});
    inTag.Frames(64, 4);
    // Holds 0xFF bytes that begin no usable header. 0xFF 0xE0, for instance, has the sync bits but
    // the reserved layer.
    std::string junk = "RIFF\xFF\xFF junk \xFF\xE0\xFF";
    junk += std::string("\xFF\xFB\x90\x64", 4);  // a lone header, its frame runs into the audio
    junk += "more junk";
    std::string ape = "APETAGEX";
    // The explicit length is needed because the bytes contain zeros, at which a plain literal
    // would end. With the 8 letters before and the 8 zeros after, the footer is 32 bytes long, the
    // size (0x20) it states for a tag without items.
    ape += std::string("\xD0\x07\0\0\x20\0\0\0\0\0\0\0\0\0\0\0", 16);
    ape += std::string(8, '\0');
    return {
        {"bare", "", ""},
        {"id3v2AndId3v1", testing::Id3v2Tag(inTag.Bytes() + "\xFF\xFB"), testing::Id3v1Tag()},
        {"memoBlock", "My memo\r\nabout \"this\" song\r\n", ""},
        {"junkWithStrayFF", junk, ""},
        {"apeAndId3v1", "", ape + testing::Id3v1Tag()},
        // Some players append an ID3v2 tag with a footer after the others.
        {"id3v1ThenId3v2WithFooter", "", testing::Id3v1Tag() + Id3v2WithFooter()},
        {"apeThenId3v2WithFooter", "", ape + Id3v2WithFooter()},
    };
}

class MeasureStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MeasureStream, LengthAndBitrateFromFramesOrHeader) {
    const Built b = GetParam().build();
    const std::uint64_t expectedMs = b.samples * 1000 / static_cast<std::uint64_t>(b.sampleRate);
    // The duration of one frame, plus 1 ms for the truncation in this division and in the expected
    // length: 1152 samples at 44.1 kHz give 26 + 1 = 27 ms.
    const std::int64_t frameMs = b.samplesPerFrame * 1000 / b.sampleRate + 1;
    TempDir dir;
    for (const Wrapping& wrap : Wrappings()) {
        SCOPED_TRACE(wrap.name);
        const std::string file = wrap.before + b.audio + wrap.after;
        const std::string path = dir.File(std::string(wrap.name) + ".mp3");
        WriteFileBytes(path, file);

        const auto info = MeasureMpegFile(path);
        ASSERT_TRUE(info);
        const auto fromBuffer = MeasureMpegBuffer(AsBytes(file));
        ASSERT_TRUE(fromBuffer);
        EXPECT_EQ(fromBuffer->lengthMs, info->lengthMs);
        EXPECT_EQ(fromBuffer->bitrate, info->bitrate);

        // Exact to the byte even where a length tolerance applies. A Xing or VBRI frame counts as
        // part of the audio range, while tags and junk on either side do not.
        EXPECT_EQ(info->audioStart, wrap.before.size());
        EXPECT_EQ(info->audioEnd, wrap.before.size() + b.audio.size());
        EXPECT_EQ(info->source, b.source);
        EXPECT_EQ(info->sampleRate, b.sampleRate);
        if (b.exact)
            EXPECT_EQ(info->lengthMs, static_cast<std::int64_t>(expectedMs));
        else
            EXPECT_NEAR(info->lengthMs, static_cast<std::int64_t>(expectedMs), frameMs);
        if (b.bitrate) {
            EXPECT_EQ(info->bitrate, b.bitrate);
            EXPECT_FALSE(info->vbr);
        } else {
            // Bytes times 8 bits over milliseconds / 1000 gives bits per second, hence the factor
            // 8000. Half a percent is allowed for rounding.
            const double average =
                static_cast<double>(b.audioFrameBytes) * 8000.0 / static_cast<double>(expectedMs);
            EXPECT_NEAR(info->bitrate, average, average * 0.005);
            EXPECT_TRUE(info->vbr);
        }
        // Only the unwrapped stream is compared, so how libmpg123 treats tags and junk has no
        // influence. With a LAME tag both sides trim the same samples and must agree exactly;
        // otherwise one frame of difference is accepted.
        if (wrap.name == std::string("bare") && b.libraryAgrees) {
            const auto library = LibraryLength(path);
            ASSERT_TRUE(library) << "libmpg123 could not scan the stream";
            EXPECT_NEAR(static_cast<double>(info->samples), static_cast<double>(*library),
                        b.lameTag ? 0.0 : b.samplesPerFrame);
        }
    }
}

// A caller that has read some of the file's ends hands them over; the measuring must come out as
// from the path alone, whichever parts it was given and whatever it still has to read.
TEST_P(MeasureStream, FromAnOpenFileWithItsEndsReadAgreesWithThePath) {
    const Built b = GetParam().build();
    std::vector<Wrapping> wrappings = Wrappings();
    // The 9000-byte tag reaches past the 4096-byte head handed over below, so the audio start lies
    // outside the bytes already read.
    wrappings.push_back({"id3v2LongerThanTheHead", testing::Id3v2Tag(std::string(9000, 'x')), ""});
    TempDir dir;
    for (const Wrapping& wrap : wrappings) {
        const std::string file = wrap.before + b.audio + wrap.after;
        const std::string path = dir.File(std::string(wrap.name) + ".mp3");
        WriteFileBytes(path, file);
        const auto expected = MeasureMpegFile(path);
        ASSERT_TRUE(expected);
        const Bytes whole = AsBytes(file);
        // Asking a span for more elements than it has is undefined, so the count is cut to the
        // file's size for short streams.
        auto end = [&](std::size_t n) { return whole.last(std::min(n, whole.size())); };
        auto start = [&](std::size_t n) { return whole.first(std::min(n, whole.size())); };
        // The pairs are head and tail: the two ends, nothing at all, pieces too short to hold
        // much, the whole file twice so that the parts overlap, and a tail without a head.
        const std::pair<Bytes, Bytes> ends[] = {
            {start(4096), end(4096)}, {{}, {}}, {start(10), end(3)}, {whole, whole}, {{}, end(200)},
        };
        // One descriptor serves all the pairs, so a measuring must not depend on where the
        // previous one left the file position. It stays owned by the test, which closes it after
        // the last pair.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (const auto& [head, tail] : ends) {
            SCOPED_TRACE(::testing::Message()
                         << wrap.name << " head " << head.size() << " tail " << tail.size());
            const auto got = MeasureMpegFile(OpenMpegFile{fd, file.size(), head, tail});
            ASSERT_TRUE(got);
            EXPECT_EQ(got->lengthMs, expected->lengthMs);
            EXPECT_EQ(got->bitrate, expected->bitrate);
            EXPECT_EQ(got->samples, expected->samples);
            EXPECT_EQ(got->audioStart, expected->audioStart);
            EXPECT_EQ(got->audioEnd, expected->audioEnd);
            EXPECT_EQ(got->source, expected->source);
            EXPECT_EQ(got->vbr, expected->vbr);
        }
        ::close(fd);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, MeasureStream, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeasureStream, RefusesWhatHoldsNoDecodableStream) {
    // The fixed seed makes the noise the same in every run, so this case cannot pass or fail by
    // chance.
    std::mt19937 random(7);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    StreamWriter inTag(kMpeg1L3);
    inTag.Frames(128, 4);
    StreamWriter oneFrame(kMpeg1L3);
    oneFrame.Frame(128);
    // The cut-off frame keeps 300 of its 417 or so bytes: a valid header alone must not be enough.
    // In the tagged case four good frames follow one another, and only the tag's size shows that
    // they are not the song.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"random bytes", noise},
        {"lone header", std::string("\xFF\xFB\x90\x64", 4)},
        {"header and a cut-off frame", oneFrame.Bytes().substr(0, 300)},
        {"memo text only", "Just a memo, no audio\r\n"},
        {"frames only inside an ID3v2 tag", testing::Id3v2Tag(inTag.Bytes())},
        {"ID3v1 tag only", testing::Id3v1Tag()},
    };
    TempDir dir;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MeasureMpegBuffer(AsBytes(bytes)));
        const std::string path = dir.File("x.mp3");
        WriteFileBytes(path, bytes);
        EXPECT_FALSE(MeasureMpegFile(path));
    }
    // A path that cannot be opened and one that names a directory must give an empty result too,
    // not an exception.
    EXPECT_FALSE(MeasureMpegFile(dir.File("missing.mp3")));
    EXPECT_FALSE(MeasureMpegFile(dir.path().string()));
}

TEST(FindStreamStart, SkipsStrayHeadersToTheFirstRunOfFrames) {
    StreamWriter w(kMpeg2L3);
    w.Frames(64, 10);
    // A valid MPEG-1 header right before the MPEG-2 stream: its "next frame" lands mid-stream.
    const std::string bytes = std::string("\xFF\xFB\x90\x64\xFF\xFF\xFF", 7) + w.Bytes();
    // The stray header announces 417 bytes, which ends 410 bytes into the real stream and not on a
    // frame boundary. The three 0xFF bytes after it also look like sync at offsets 4 to 6, but the
    // byte that would carry their bit rate starts with the refused index 15. Offset 7 is the first
    // that leads from frame to frame.
    const auto start = FindStreamStart(AsBytes(bytes), 0, bytes.size());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->offset, 7u);
    EXPECT_EQ(start->header.version, MpegVersion::Mpeg2);
}

// Real encoder output: LAME's own tag gives delay and padding, so the length is sample-exact.
class LameFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests report as skipped
        // rather than failed on a machine without the encoder.
        if (std::system("command -v lame >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "lame is not installed (scripts/install-deps installs it); "
                            "encoder-made files are not tested";
    }

    // Encodes `samples` stereo samples of a tone at `rateKHz` with the LAME `options`.
    std::string Encode(const std::string& name, const std::string& rateKHz, int rate,
                       std::uint64_t samples, const std::string& options) {
        std::string raw;
        // Two channels of two bytes make four bytes per sample.
        raw.reserve(samples * 4);
        for (std::uint64_t i = 0; i < samples; ++i) {
            // A 440 Hz sawtooth. The masked product is the phase in 65536ths of a cycle, and
            // dividing by 8 and subtracting 4096 gives -4096 to 4095. The arithmetic is unsigned,
            // so the lower half wraps around and the cast to 16 bits brings back the negative
            // value: at 44100 Hz, sample 50 has phase 32693, which becomes 4086 and then -10.
            const auto v = static_cast<std::int16_t>(
                ((i * 440 * 65536 / static_cast<std::uint64_t>(rate)) & 0xFFFF) / 8 - 4096);
            for (int ch = 0; ch < 2; ++ch) {
                // Low byte first, with the same value on both channels.
                raw += static_cast<char>(v & 0xFF);
                raw += static_cast<char>((v >> 8) & 0xFF);
            }
        }
        const std::string in = dir.File(name + ".raw");
        const std::string out = dir.File(name + ".mp3");
        WriteFileBytes(in, raw);
        const std::string command = "lame --quiet -r -s " + rateKHz + " --bitwidth 16 " + options +
                                    " '" + in + "' '" + out + "' 2>/dev/null";
        // ASSERT cannot be used in a function that returns a value. A failed encoding is recorded
        // here, and the caller stops when the file cannot be measured.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

    TempDir dir;
};

TEST_F(LameFiles, LengthMatchesTheEncodedSamplesAndTheLibrary) {
    struct Row {
        const char* name;
        const char* rateKHz;
        // The same rate as `rateKHz`, which is the text for the command line; this one is for the
        // arithmetic. The two must be kept in step.
        int rate;
        std::uint64_t samples;
        const char* options;
        LengthSource source;
        bool tagged;  // a LAME tag with delay and padding
    };
    // The sample counts do not fill whole frames: 44100 * 3 + 777 is 133077, about 115.5 frames of
    // 1152. A length that ignored delay and padding would thus be visibly wrong. The rows with
    // "-t" expect no header, so their length comes from the bit rate or the frame walk.
    const Row rows[] = {
        {"cbr128", "44.1", 44100, 44100 * 3 + 777, "-b 128", LengthSource::XingHeader, true},
        {"vbr", "44.1", 44100, 44100 * 4 + 5, "-V 4", LengthSource::XingHeader, true},
        {"mpeg2", "22.05", 22050, 22050 * 3 + 100, "-b 64", LengthSource::XingHeader, true},
        {"mpeg25", "8", 8000, 8000 * 5 + 1, "-V 6", LengthSource::XingHeader, true},
        {"cbrNoTag", "44.1", 44100, 44100 * 3 + 777, "-b 128 -t", LengthSource::ConstantBitrate,
         false},
        {"vbrNoTag", "44.1", 44100, 44100 * 4 + 5, "-V 2 -t", LengthSource::FrameWalk, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Encode(row.name, row.rateKHz, row.rate, row.samples, row.options);
        const auto info = MeasureMpegFile(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->source, row.source);
        EXPECT_EQ(info->sampleRate, row.rate);
        const auto library = LibraryLength(path);
        ASSERT_TRUE(library);
        if (row.tagged) {
            // No tolerance: 133077 encoded samples must come back as 133077, and as 3017 ms.
            EXPECT_EQ(info->samples, row.samples);
            EXPECT_EQ(info->lengthMs,
                      static_cast<std::int64_t>(row.samples * 1000 /
                                                static_cast<std::uint64_t>(row.rate)));
            EXPECT_EQ(static_cast<std::int64_t>(info->samples), *library);
        } else {
            // Above 24 kHz the stream is MPEG-1 with 1152 samples per layer III frame; the lower
            // rates have 576. Without a tag the encoder's padding cannot be known, so the
            // comparison is with the library's count, within one frame, and not with the samples
            // that went in.
            const std::int64_t spf = row.rate > 24000 ? 1152 : 576;
            EXPECT_NEAR(static_cast<double>(info->samples), static_cast<double>(*library),
                        static_cast<double>(spf));
        }
    }
}

}  // namespace
}  // namespace trackfold
