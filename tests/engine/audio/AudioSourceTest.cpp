/*
 * Tests for loading audio clips and for how sources play them. The helpers build small WAV and Ogg
 * files in memory, which the tests write as resources and load through Resources, checking either
 * the length read from the header or the reason for a refusal. The playback tests share a fixture
 * with one speaker and a half-second clip, and advance time by whole frames. What was started,
 * stopped or still sounds is read from the records of Audio and its headless backend, so these
 * tests need no sound hardware. Those records follow the engine's clock, so a Step must pass
 * before a clip can end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/DataError.h"
#include "engine/base/Time.h"
#include "engine/core/Resources.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

// Writes the lowest byte first, as both WAV and Ogg require, whatever the byte order of the
// machine: 16 becomes 10 00 00 00 in hex.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

// A silent 16-bit mono PCM file of the given length.
std::string Wav(int sampleRate, double seconds) {
    // The sample count is cut to a whole number before doubling, so the data never ends in half a
    // sample. At 8000 Hz, 0.5 s gives 4000 samples and 8000 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(sampleRate * seconds) * 2;
    std::string s = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and
    // 8 for the data chunk's header make 36, plus the samples.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, 1);  // mono
    Put32(s, static_cast<uint32_t>(sampleRate));
    // Bytes per second, at two bytes for each mono sample.
    Put32(s, static_cast<uint32_t>(sampleRate) * 2);
    // Bytes per sample frame, then bits per sample.
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    s.append(dataBytes, '\0');
    return s;
}

// One Ogg page carrying `body` as a single packet.
std::string OggPage(uint64_t granule, const std::string& body) {
    std::string s = "OggS";
    s.push_back('\0');  // version
    s.push_back('\0');  // header type
    // The 64-bit position is stored as two 32-bit halves, low half first.
    Put32(s, static_cast<uint32_t>(granule));
    Put32(s, static_cast<uint32_t>(granule >> 32));
    Put32(s, 7);  // stream serial
    Put32(s, 0);  // page sequence
    Put32(s, 0);  // checksum (not checked when reading the length)
    // One segment, whose size is the next byte. The body must stay under 255 bytes, because in Ogg
    // a segment of 255 means that the packet continues.
    s.push_back(static_cast<char>(1));
    s.push_back(static_cast<char>(body.size()));
    return s + body;
}

// The length follows from the last page's position divided by the rate: 66150 / 44100 = 1.5 s. The
// page at half that position makes a reader that stops too early report 0.75 s instead.
std::string OggVorbis(uint32_t rate, uint64_t samples) {
    std::string id("\x01vorbis", 7);
    Put32(id, 0);
    id.push_back(static_cast<char>(2));
    Put32(id, rate);
    id.append(16, '\0');
    return OggPage(0, id) + OggPage(samples / 2, "audio") + OggPage(samples, "audio");
}

struct AudioPlayback : ::testing::Test {
    static HarnessOptions Options() {
        HarnessOptions o;
        o.frameTime = 1.0 / 64.0;  // adds up exactly, so clip ends fall on a frame
        return o;
    }
    Harness h{Options()};
    // Points into the scene, which owns the component; a test that destroys the speaker must not
    // use this afterwards.
    AudioSource* source = nullptr;

    void SetUp() override {
        h.WriteResource("sounds/hit.wav", Wav(8000, 0.5));
        source = &SceneObject::Create("Speaker").AddComponent<AudioSource>();
        source->clip = Resources::Load<AudioClip>("sounds/hit");
        ASSERT_TRUE(source->clip);
    }
};

}  // namespace

TEST(AudioClip, LengthComesFromTheFileHeader) {
    struct Case {
        const char* path;
        std::string bytes;
        float length;
        int frequency;
    };
    const Case cases[] = {
        {"sounds/a.wav", Wav(8000, 0.5), 0.5f, 8000},
        {"sounds/b.wav", Wav(22050, 2.0), 2.0f, 22050},
        {"sounds/c.ogg", OggVorbis(44100, 66150), 1.5f, 44100},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.WriteResource(c.path, c.bytes);
        std::string path = c.path;
        // Resources are asked for without their extension, so sounds/a.wav is loaded as sounds/a.
        auto* clip = Resources::Load<AudioClip>(path.substr(0, path.rfind('.')));
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->length, c.length);
        EXPECT_EQ(clip->frequency, c.frequency);
        // Skips the seven characters of the folder prefix, leaving the one-letter file name.
        EXPECT_EQ(clip->GetName(), path.substr(7, 1));
    }
}

TEST(AudioClip, MalformedFilesFailWithTheReason) {
    struct Case {
        const char* path;
        std::string bytes;
        const char* reason;
    };
    // The RIFF header takes 12 bytes and the format chunk 24, so cutting at 36 removes exactly the
    // data chunk and leaves a valid beginning.
    std::string noData = Wav(8000, 0.1).substr(0, 36);
    // Each file gets a little further than a plain wrong type would: the broken Ogg text has the
    // right first four letters, and the last case is a well-formed page holding another codec. Its
    // string is split after the \x7f because the F that follows would be read as a further hex
    // digit.
    const Case cases[] = {
        {"sounds/text.wav", "hello, not a sound", "no RIFF/WAVE header"},
        {"sounds/cut.wav", noData, "no data chunk"},
        {"sounds/text.ogg", "OggSbroken", "not an Ogg file"},
        {"sounds/flac.ogg",
         OggPage(0, std::string("\x7f"
                                "FLAC.......",
                                12) +
                        std::string(8, '\0')),
         "neither Vorbis nor Opus"},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.WriteResource(c.path, c.bytes);
        std::string path = c.path;
        try {
            Resources::Load(path.substr(0, path.rfind('.')));
            ADD_FAILURE() << "loaded without error";
        } catch (const DataError& e) {
            EXPECT_NE(e.Detail().find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(AudioPlayback, PlayingEndsAfterTheClipLength) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    h.Step(31);
    EXPECT_TRUE(source->IsPlaying());
    h.Step(1);  // 32 frames of 1/64 s = the clip's 0.5 s
    EXPECT_FALSE(source->IsPlaying());

    // Sound runs on unscaled time: a frozen game does not hold a clip.
    Time::timeScale = 0;
    source->Play();
    h.Step(32);
    EXPECT_FALSE(source->IsPlaying());
    Time::timeScale = 1;

    source->loop = true;
    source->Play();
    // 100 frames are about 1.56 s, more than three times the clip, so only looping can keep it
    // playing.
    h.Step(100);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    // One entry for each call to Play: the loop's repeats add none, and the loop is the last of
    // the three.
    ASSERT_EQ(Audio::Plays().size(), 3u);
    EXPECT_EQ(Audio::Plays()[0].clip, "hit");
    EXPECT_TRUE(Audio::Plays()[2].loop);
}

TEST_F(AudioPlayback, RestartStopsThePreviousPlayAndOneShotsLeaveTheClipAlone) {
    source->Play();
    h.Step(10);
    source->Play();
    const auto& plays = Audio::Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_DOUBLE_EQ(plays[1].time - plays[0].time, 10.0 / 64.0);

    source->Stop();
    h.WriteResource("sounds/long.wav", Wav(8000, 2.0));
    auto* longClip = Resources::Load<AudioClip>("sounds/long");
    source->PlayOneShot(longClip, 0.5f);
    EXPECT_EQ(source->clip.Get()->GetName(), "hit");
    // One second is past the end of the first clip but inside the two-second one, so it is the
    // one-shot that keeps the source playing.
    h.Step(64);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(Audio::Plays().back().volume, 0.5f);

    source->PlayOneShot(nullptr);
    EXPECT_TRUE(h.Logs().Contains("AudioSource:PlayOneShot:no clip given on Speaker"));
}

TEST_F(AudioPlayback, MasterVolumeScalesEveryPlay) {
    source->volume = 0.5f;
    AudioListener::volume = 0.3f;
    source->Play();
    // The first entry keeps the volume it started with, 0.5 x 0.3 = 0.15, although the master
    // volume changes afterwards. A silent start is still recorded.
    AudioListener::volume = 0;
    source->PlayOneShot(source->clip.Get());
    ASSERT_EQ(Audio::Plays().size(), 2u);
    EXPECT_FLOAT_EQ(Audio::Plays()[0].volume, 0.15f);
    EXPECT_FLOAT_EQ(Audio::Plays()[1].volume, 0.0f);
}

TEST_F(AudioPlayback, DisablingOrDestroyingTheSourceStopsIt) {
    source->loop = true;
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(h.Logs().Contains("AudioSource:Play:the audio source on Speaker is disabled"));
    // The refused call leaves only the log line; no play is recorded for it.
    EXPECT_EQ(Audio::Plays().size(), 1u);

    source->SetEnabled(true);
    source->Play();
    Destroy(source->Owner());
    h.Step();
    h.Step();
    auto* headless = dynamic_cast<HeadlessAudioBackend*>(&Audio::Backend());
    ASSERT_NE(headless, nullptr);
    // One stop comes from disabling the source and one from destroying its object.
    EXPECT_EQ(headless->Stops().size(), 2u);
}

TEST_F(AudioPlayback, DeviceBackendOpensLazilyAndFailsSoftly) {
    struct Case {
        const char* driver;
        bool opens;
    };
    // SDL's "dummy" driver consumes sound without hardware; an unknown driver
    // stands for a machine without a sound device.
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        // SDL reads this variable when audio is opened, so it has to be set before Play opens the
        // device.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        Audio::UseDeviceBackend();
        auto* device = dynamic_cast<MixerAudioBackend*>(&Audio::Backend());
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(device->IsOpen());
        source->Play();
        EXPECT_EQ(device->IsOpen(), c.opens);
        EXPECT_EQ(h.Logs().Contains("Audio:OpenDevice:"), !c.opens);
        // The source counts as playing even when no device could be opened, and ends after the
        // same 32 frames, so game code waiting for a sound does not depend on hardware.
        EXPECT_TRUE(source->IsPlaying());
        h.Step(32);
        EXPECT_FALSE(source->IsPlaying());
        Audio::UseHeadlessBackend();
    }
    // The variable belongs to the whole process and would otherwise reach later tests.
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioPlayback, ASoundLetRingOutOutlivesItsSource) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> end;
    };
    const Case cases[] = {
        {"source disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"object deactivated", [](AudioSource& s) { s.Owner().SetActive(false); }},
        {"object destroyed", [](AudioSource& s) { Destroy(s.Owner()); }},
        {"stopped", [](AudioSource& s) { s.Stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& speaker = SceneObject::Create("Breaking").AddComponent<AudioSource>();
        speaker.clip = source->clip;
        speaker.PlayOneShot(source->clip.Get());
        speaker.Play();
        // Hands over both the one-shot and the clip started by Play. From here on none of the four
        // endings may cut them off, not even a direct Stop.
        speaker.LetRingOut();
        EXPECT_FALSE(speaker.IsPlaying());  // no longer its own
        c.end(speaker);
        h.Step(2);
        const auto sounding = Audio::Sounding();
        ASSERT_EQ(sounding.size(), 2u);
        EXPECT_TRUE(sounding[0].released && sounding[1].released);
        EXPECT_EQ(dynamic_cast<HeadlessAudioBackend&>(Audio::Backend()).Stops().size(), 0u);
        // With the two frames above this makes 32, the full half second, so released sounds still
        // end by themselves. The next case then starts with nothing sounding.
        h.Step(30);  // to the clip's end
        EXPECT_TRUE(Audio::Sounding().empty());
        Audio::ClearPlays();
    }
}

TEST_F(AudioPlayback, ASoundLetRingOutFollowsTheMasterVolumeAndALoopStaysWithItsSource) {
    source->volume = 0.5f;
    source->PlayOneShot(source->clip.Get());
    source->LetRingOut();
    source->loop = true;
    source->Play();
    // A loop has no end to ring out to, so it is not released and still stops with its source.
    source->LetRingOut();
    EXPECT_TRUE(source->IsPlaying());  // the loop is still its own

    AudioListener::volume = 0;
    // Unlike the record of plays, the list of sounding voices takes up a changed master volume,
    // here after one frame.
    h.Step();
    for (const auto& v : Audio::Sounding()) EXPECT_FLOAT_EQ(v.volume, 0) << v.clip;
    AudioListener::volume = 0.3f;
    source->Owner().SetActive(false);
    h.Step();
    // The loop stopped with its object; the one-shot sounds on at its
    // source's volume under the restored master volume.
    const auto sounding = Audio::Sounding();
    ASSERT_EQ(sounding.size(), 1u);
    EXPECT_TRUE(sounding[0].released);
    EXPECT_FLOAT_EQ(sounding[0].volume, 0.15f);
}

TEST_F(AudioPlayback, OneClipStartedTogetherSoundsLikeThatManySeparateSounds) {
    h.WriteResource("sounds/other.wav", Wav(8000, 0.5));
    auto* other = Resources::Load<AudioClip>("sounds/other");
    std::vector<AudioSource*> volley;
    for (int i = 0; i < 4; ++i)
        volley.push_back(&SceneObject::Create("Soldier").AddComponent<AudioSource>());
    // The starts come from different sources within one frame, so it is the shared clip that makes
    // them quieter, not a shared speaker.
    for (int i = 0; i < 3; ++i) volley[i]->PlayOneShot(source->clip.Get());
    volley[3]->PlayOneShot(other);
    h.Step();
    source->Play();  // the next frame starts afresh

    const auto& plays = Audio::Plays();
    ASSERT_EQ(plays.size(), 5u);
    // Three starts of one clip add up to the square root of three.
    EXPECT_FLOAT_EQ(plays[0].volume, 1);
    // The first start keeps full volume, so the other two share what is left of 1.732, about 0.732
    // between them.
    EXPECT_FLOAT_EQ(plays[0].volume + plays[1].volume + plays[2].volume, std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(plays[3].volume, 1);  // another clip
    // The three earlier sounds have played for just one frame and still run, yet this start is at
    // full volume: only starts in the same frame count together.
    EXPECT_FLOAT_EQ(plays[4].volume, 1);
}
