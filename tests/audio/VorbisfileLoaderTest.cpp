// Tests of VorbisfileLoader on small Ogg Vorbis files that the tests encode themselves.
#include "audio/VorbisfileLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "support/OggVorbisWriter.h"
#include "support/TemporaryFolder.h"

// Marks floats of an output block that read must leave alone.
static constexpr float untouched = 7.0f;

static constexpr int rate = 44100;

static std::wstring widePath(const std::filesystem::path& path) {
    return path.wstring();
}

// Root-mean-square difference of channel `channel` of two stereo blocks over `frames` frames,
// the first starting at frame `offsetA`, the second at `offsetB`.
static double rmsDifference(const std::vector<float>& a, int offsetA, const std::vector<float>& b,
                            int offsetB, int channels, int channel, int frames) {
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        double d = a[2 * (offsetA + i) + channel] - b[channels * (offsetB + i) + channel];
        sum += d * d;
    }
    return std::sqrt(sum / frames);
}

class VorbisfileLoaderTest : public ::testing::Test {
protected:
    TemporaryFolder folder{"tundrelix-vorbis"};
    // Left: a 441 Hz sine at 0.5; right: a 882 Hz sine at 0.25.
    std::vector<float> stereoSource = OggVorbisWriter::sines(1000, rate, {0.5f, 0.25f}, {441.0f, 882.0f});
    std::vector<float> monoSource = OggVorbisWriter::sines(1000, 22050, {0.5f}, {300.0f});

    std::filesystem::path stereoFile() {
        auto path = folder.file("stereo.ogg");
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(OggVorbisWriter::write(path, stereoSource, 2, rate));
        }
        return path;
    }
    std::filesystem::path monoFile() {
        auto path = folder.file("mono.ogg");
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(OggVorbisWriter::write(path, monoSource, 1, 22050));
        }
        return path;
    }

    // A file the cases for both channel counts read, with what the loader should make of it.
    struct Source {
        const char* name;
        std::filesystem::path path;
        const std::vector<float>* samples;
        int channels;
        float sampleRate;
        const wchar_t* soundName;
    };
    std::vector<Source> sources() {
        return {{"stereo", stereoFile(), &stereoSource, 2, 44100.0f, L"stereo"},
                {"mono", monoFile(), &monoSource, 1, 22050.0f, L"mono"}};
    }
};

TEST_F(VorbisfileLoaderTest, ReportsTheStreamsLengthRateChannelsAndName) {
    for (const Source& c : sources()) {
        SCOPED_TRACE(c.name);
        VorbisfileLoader loader(widePath(c.path));
        EXPECT_TRUE(loader.opened());
        EXPECT_EQ(loader.totalFrames(), 1000);
        EXPECT_EQ(loader.sampleRate(), c.sampleRate);
        EXPECT_EQ(loader.channels(), c.channels);
        EXPECT_EQ(loader.soundName(), c.soundName);
    }
}

// A read longer than the file delivers all of it into the stereo block, channel for
// channel (a mono file into the left floats only), rewinds, and leaves every other float.
TEST_F(VorbisfileLoaderTest, ReadingPastTheEndDeliversTheWholeFileAndRewindsThePosition) {
    for (const Source& c : sources()) {
        SCOPED_TRACE(c.name);
        auto loader = VorbisfileLoader::Creator().create(widePath(c.path));
        ASSERT_NE(loader, nullptr);
        std::vector<float> out(4096 + 16, untouched);
        std::int64_t position = 0;
        EXPECT_EQ(loader->read(out.data(), &position, 4096, 0), 1000);
        EXPECT_EQ(position, 0);
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_LT(rmsDifference(out, 0, *c.samples, 0, c.channels, channel, 1000), 0.02);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const bool written = i < 2000 && static_cast<int>(i % 2) < c.channels;
            if (!written) {
                ASSERT_EQ(out[i], untouched) << "float " << i;
            }
        }
    }
}

TEST_F(VorbisfileLoaderTest, ConsecutiveReadsAdvanceThePositionAndLoopTheFile) {
    VorbisfileLoader loader(widePath(stereoFile()));
    std::vector<float> whole(2000);
    std::int64_t position = 0;
    // A block exactly as long as the file fills up before the end is seen, so the position
    // stays at the end; the next read finds the end at once and rewinds.
    ASSERT_EQ(loader.read(whole.data(), &position, 2000, 0), 1000);
    EXPECT_EQ(position, 1000);
    std::vector<float> nothing(600, untouched);
    EXPECT_EQ(loader.read(nothing.data(), &position, 600, 0), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(nothing[0], untouched);

    // 300 frames a time: 300, 600, 900, then the last 100 frames and back to the start.
    struct Step {
        int returned;
        std::int64_t positionAfter;
    };
    std::int64_t fileFrame = 0;
    for (Step step : {Step{300, 300}, Step{300, 600}, Step{300, 900}, Step{100, 0}, Step{300, 300}}) {
        SCOPED_TRACE(testing::Message() << "read from frame " << fileFrame);
        std::vector<float> out(600, untouched);
        int got = loader.read(out.data(), &position, 600, 0);
        EXPECT_EQ(got, step.returned);
        EXPECT_EQ(position, step.positionAfter);
        EXPECT_LT(rmsDifference(out, 0, whole, static_cast<int>(fileFrame), 2, 0, got), 1e-4);
        EXPECT_LT(rmsDifference(out, 0, whole, static_cast<int>(fileFrame), 2, 1, got), 1e-4);
        fileFrame = step.positionAfter;
    }
}

TEST_F(VorbisfileLoaderTest, StartFrameOffsetsTheWriteAndAStartAtTheEndWritesNothing) {
    VorbisfileLoader loader(widePath(stereoFile()));
    std::vector<float> whole(2000);
    std::int64_t position = 0;
    ASSERT_EQ(loader.read(whole.data(), &position, 2000, 0), 1000);

    // 100 frames of room, writing from frame 10 on, from file frame 500.
    std::vector<float> out(200, untouched);
    position = 500;
    EXPECT_EQ(loader.read(out.data(), &position, 200, 10), 100);
    EXPECT_EQ(position, 590);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], untouched) << "float " << i;
    std::vector<float> tail(out.begin() + 20, out.end());
    EXPECT_LT(rmsDifference(tail, 0, whole, 500, 2, 0, 90), 1e-4);

    struct Case {
        int startFrame;
    };
    for (Case c : {Case{100}, Case{150}}) {
        SCOPED_TRACE(testing::Message() << "start frame " << c.startFrame);
        std::vector<float> none(200, untouched);
        position = 250;
        EXPECT_EQ(loader.read(none.data(), &position, 200, c.startFrame), c.startFrame);
        EXPECT_EQ(position, 250);
        for (float v : none) ASSERT_EQ(v, untouched);
    }
}

TEST_F(VorbisfileLoaderTest, AMonoReadNeverWritesPastTheSampleCount) {
    VorbisfileLoader loader(widePath(monoFile()));
    // A block of 512 floats holds 256 stereo frames, so a mono read stops there.
    std::vector<float> small(512 + 16, untouched);
    std::int64_t position = 0;
    EXPECT_EQ(loader.read(small.data(), &position, 512, 0), 256);
    EXPECT_EQ(position, 256);
    for (std::size_t i = 512; i < small.size(); ++i) ASSERT_EQ(small[i], untouched) << "float " << i;
}

TEST_F(VorbisfileLoaderTest, OnlyTheFirstStreamOfAChainedFileIsPlayed) {
    auto path = folder.file("chained.ogg");
    ASSERT_TRUE(OggVorbisWriter::write(path, stereoSource, 2, rate));
    ASSERT_TRUE(OggVorbisWriter::write(path, OggVorbisWriter::sines(500, rate, {0.1f, 0.1f}, {100, 100}), 2,
                                       rate,
                                       /*append=*/true));
    VorbisfileLoader loader(widePath(path));
    ASSERT_TRUE(loader.opened());
    EXPECT_EQ(loader.totalFrames(), 1000);
    std::vector<float> out(4096, untouched);
    std::int64_t position = 0;
    EXPECT_EQ(loader.read(out.data(), &position, 4096, 0), 1000);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(out[2000], untouched);
}

TEST_F(VorbisfileLoaderTest, FilesThatCannotBeDecodedGiveALoaderThatIsNotOpenAndReadsNothing) {
    {
        std::ofstream text(folder.file("text.ogg"));
        text << "this is not an Ogg stream\n";
    }
    { std::ofstream empty(folder.file("empty.ogg")); }
    {
        // An Ogg file cut off inside its headers.
        std::filesystem::path whole = stereoFile();
        std::ifstream in(whole, std::ios::binary);
        std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        std::ofstream cut(folder.file("cut.ogg"), std::ios::binary);
        cut.write(bytes.data(), 100);
    }
    std::filesystem::create_directory(folder.file("folder.ogg"));

    for (const char* name : {"missing.ogg", "text.ogg", "empty.ogg", "cut.ogg", "folder.ogg"}) {
        SCOPED_TRACE(name);
        auto loader = VorbisfileLoader::Creator().create(widePath(folder.file(name)));
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->totalFrames(), 0);
        EXPECT_EQ(loader->sampleRate(), 44100.0f);
        EXPECT_EQ(loader->channels(), 2);
        EXPECT_EQ(loader->soundName(), std::filesystem::path(name).stem().wstring());
        std::vector<float> out(64, untouched);
        std::int64_t position = 12;
        EXPECT_EQ(loader->read(out.data(), &position, 64, 5), 5);
        EXPECT_EQ(position, 12);
        for (float v : out) ASSERT_EQ(v, untouched);
    }
    VorbisfileLoader emptyPath(L"");
    EXPECT_FALSE(emptyPath.opened());
}
