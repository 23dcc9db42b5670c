/*
 * Plays a movie file through FFmpeg, paced by the platform clock. Opening picks a video track and,
 * where it can be decoded, a sound track. After Run, each Update pulls packets from the container
 * until the video decoder yields a picture, and sound packets met on the way are decoded,
 * resampled and written to the output at once, so sound advances only as pictures are asked for. A
 * picture is then skipped, held for a later call, or scaled and packed into the 16-bit pixels the
 * frame view points at. Decoders, buffers and timing share one State, which Open replaces whole.
 */
#include "platform/movie/movie_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/float_convert.h"
#include "platform/base/log.h"

namespace platform {
namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Frame means a decoded picture waits in State::frame; End and Error both leave nothing there to
// show.
enum class Next { Frame, End, Error };

// Frame intervals a movie may have, ms: a picture held for more than a second, or changed
// more than ten thousand times a second, comes from a damaged header, not from a movie.
constexpr double kMinFrameMs = 0.1;
constexpr double kMaxFrameMs = 1000.0;
// The longest one Update sleeps, so that input, the window and a stop signal never wait long.
constexpr double kMaxSleepMs = 100.0;

// FFmpeg's own remarks go to the debug log, not over the player's terminal.
void RouteLibraryLog() {
    // The static's initialiser runs once, on the first Open, and the callback it sets serves the
    // whole process, not one stream.
    static bool routed = [] {
        av_log_set_callback([](void*, int level, const char* format, va_list args) {
            // FFmpeg's levels grow with verbosity, so this keeps warnings, errors and worse.
            if (level > AV_LOG_WARNING) return;
            char line[512];
            std::vsnprintf(line, sizeof line, format, args);
            DebugOutput(line);
        });
        return true;
    }();
    (void)routed;
}

// Keeps the top bits of each channel and drops the rest. In the default case, 5-6-5, (255, 128, 0)
// becomes 31 << 11 | 32 << 5 | 0 = 0xFC00. Argb4444 pictures are made fully opaque by the 0xF000.
uint16_t Pack(PixelFormat format, uint8_t r, uint8_t g, uint8_t b) {
    switch (format) {
        case PixelFormat::Rgb555: return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        case PixelFormat::Argb4444: return static_cast<uint16_t>(0xF000 | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        default: return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

}  // namespace

struct MovieStream::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    // Set once av_read_frame fails for whatever reason, so a read error part way ends the movie
    // like its real end.
    bool demuxEnded = false;
    bool audioFlushed = false;

    PixelFormat pixelFormat = PixelFormat::Rgb565;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> pixels;
    std::vector<int16_t> pcm;
    double frameMs = 40.0;
    uint32_t maxSleepMs = 80;
    // The timestamp that counts as 0 ms, taken from the first frame that carries one; a movie need
    // not start at zero.
    int64_t firstPts = AV_NOPTS_VALUE;
    // Counts skipped frames too, since it stands in for the clock when a frame has no timestamp.
    uint64_t framesDecoded = 0;

    std::unique_ptr<MovieAudioOutput> output;
    int32_t volume = 0;
    bool running = false;
    uint32_t startMs = 0;
    uint32_t frameTimeMs = 0;
    uint32_t framesShown = 0;
    // A decoded frame whose time has not come yet, kept for the next Update.
    bool pending = false;
    uint32_t pendingDueMs = 0;
    Sleeper sleeper = SleepMs;

    // Sound stops before anything is freed. The FFmpeg calls accept null, so a state that Open
    // left half built can be destroyed the same way.
    ~State() {
        if (output) output->Stop();
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    // Writes `out` only on success; on failure the context is freed here and the caller's pointer
    // stays as it was.
    bool OpenDecoder(int index, AVCodecContext** out) {
        const AVCodecParameters* par = format->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return false;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        if (!ctx || avcodec_parameters_to_context(ctx, par) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return false;
        }
        *out = ctx;
        return true;
    }

    bool OpenResampler() {
        AVChannelLayout in;
        // Some tracks give only a channel count, without saying which speaker each channel is for;
        // they get FFmpeg's default layout for that count.
        if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, audio->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&in, &audio->ch_layout) < 0)
            return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        int code = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kMovieAudioRate, &in, audio->sample_fmt,
                                       audio->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        // The options only configure the context; swr_convert needs it initialised first.
        return code >= 0 && swr_init(resampler) >= 0;
    }

    // Null data with 0 samples flushes what the resampler still holds.
    void Emit(const uint8_t* const* data, int samples) {
        if (!resampler) return;
        // Room for the new samples plus those still delayed inside the resampler, rounded up so
        // that none is cut off. With no delay, 1024 samples at 48000 Hz need 471 frames at 22050
        // Hz, which is 942 values in stereo.
        int capacity = static_cast<int>(av_rescale_rnd(swr_get_delay(resampler, audio->sample_rate) + samples,
                                                       kMovieAudioRate, audio->sample_rate, AV_ROUND_UP));
        if (capacity <= 0) return;
        pcm.resize(static_cast<size_t>(capacity) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
        int made = swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(data), samples);
        if (made > 0 && output) output->Write(pcm.data(), static_cast<size_t>(made));
    }

    void DrainAudio() {
        // One packet can give several frames. Any result but 0 ends the loop, whether the decoder
        // wants more input, is finished or has failed.
        while (avcodec_receive_frame(audio, audioFrame) == 0) {
            // extended_data rather than data, because planar sound with many channels has more
            // planes than data can point to.
            Emit(audioFrame->extended_data, audioFrame->nb_samples);
            av_frame_unref(audioFrame);
        }
    }

    // A null packet tells the decoder that no more will come, so it gives up the frames it was
    // holding back.
    void DecodeAudio(const AVPacket* p) {
        if (!audio) return;
        // A damaged sound packet costs only its own sound.
        if (avcodec_send_packet(audio, p) < 0 && p) return;
        DrainAudio();
    }

    // Decoder first, resampler second: the decoder's last frames must pass through the resampler
    // before its own tail is drawn out. The flag keeps a repeated Update at the end from flushing
    // twice.
    void FlushAudio() {
        if (!audio || audioFlushed) return;
        audioFlushed = true;
        DecodeAudio(nullptr);
        Emit(nullptr, 0);
    }

    // Asks the decoder for a picture first and reads another packet only when it wants input,
    // since one packet may yield no picture or several. Unlike sound, a video packet the decoder
    // rejects ends in Error.
    Next NextVideoFrame() {
        for (;;) {
            int code = avcodec_receive_frame(video, frame);
            if (code == 0) return Next::Frame;
            if (code == AVERROR_EOF) {
                FlushAudio();
                return Next::End;
            }
            if (code != AVERROR(EAGAIN)) return Next::Error;
            // All input is in and the decoder still asks for more, so reading on would loop
            // forever.
            if (demuxEnded) return Next::End;
            code = av_read_frame(format, packet);
            if (code < 0) {
                demuxEnded = true;
                // The null packet starts draining: the loop goes on to collect the delayed
                // pictures until AVERROR_EOF.
                avcodec_send_packet(video, nullptr);
                continue;
            }
            if (packet->stream_index == videoIndex) {
                code = avcodec_send_packet(video, packet);
                // The decoder keeps its own reference, so ours must be dropped before the packet
                // is read into again.
                av_packet_unref(packet);
                if (code < 0 && code != AVERROR(EAGAIN)) return Next::Error;
            } else {
                if (packet->stream_index == audioIndex) DecodeAudio(packet);
                av_packet_unref(packet);
            }
        }
    }

    // The frame's presentation time, ms from the first frame; times past the clock's range
    // stand at its end.
    uint32_t FrameTime() {
        int64_t pts = frame->best_effort_timestamp;
        ++framesDecoded;
        // Without a timestamp the time is the frame's number times the interval: the third frame
        // at 40 ms stands at 80 ms.
        if (pts == AV_NOPTS_VALUE)
            return TruncateClamped<uint32_t>(static_cast<double>(framesDecoded - 1) * frameMs, 0, UINT32_MAX, 0);
        if (firstPts == AV_NOPTS_VALUE) firstPts = pts;
        int64_t ticks = 0;
        if (pts <= firstPts) return 0;
        if (__builtin_sub_overflow(pts, firstPts, &ticks)) return UINT32_MAX;
        // Ticks to ms by the track's time base: 3003 ticks of 1/90000 s are 33 ms.
        int64_t ms = av_rescale_q(ticks, format->streams[videoIndex]->time_base, AVRational{1, 1000});
        return static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, UINT32_MAX));
    }

    bool Convert() {
        // The scaler is kept while size and format stay the same and rebuilt when a frame differs.
        // The output keeps the size found by Open, so a change within the movie cannot outgrow the
        // buffers.
        scaler =
            sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                 height, AV_PIX_FMT_RGB24, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        uint8_t* dst[1] = {rgb.data()};
        int dstPitch[1] = {width * 3};
        if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstPitch) != height) return false;
        // Packed here rather than by the scaler, which dithers: a drawn colour must stay exact.
        const uint8_t* in = rgb.data();
        for (size_t i = 0; i < pixels.size(); ++i, in += 3) pixels[i] = Pack(pixelFormat, in[0], in[1], in[2]);
        return true;
    }
};

MovieStream::MovieStream() : s_(std::make_unique<State>()) {}
MovieStream::~MovieStream() = default;

bool MovieStream::Open(const std::string& path, PixelFormat format, std::string* error) {
    // Each failure swaps the half-opened state for an empty one, so IsOpen is false afterwards.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        s_ = std::make_unique<State>();
        return false;
    };
    RouteLibraryLog();
    // This also drops the sound output, volume and sleeper set earlier, so callers must set them
    // after Open.
    s_ = std::make_unique<State>();
    if (format == PixelFormat::Pal8) return fail("movies cannot be shown in an 8-bit palette mode");
    s_->pixelFormat = format;
    int code = avformat_open_input(&s_->format, path.c_str(), nullptr, nullptr);
    if (code < 0) return fail("cannot open " + path + ": " + AvError(code));
    if ((code = avformat_find_stream_info(s_->format, nullptr)) < 0)
        return fail("cannot read " + path + ": " + AvError(code));
    s_->videoIndex = av_find_best_stream(s_->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s_->videoIndex < 0) return fail(path + " has no video track");
    if (!s_->OpenDecoder(s_->videoIndex, &s_->video)) return fail("cannot decode the video of " + path);
    s_->width = s_->video->width;
    s_->height = s_->video->height;
    // The limit also bounds the buffers below: 4096 by 4096 takes 48 MiB for rgb and 32 MiB for
    // pixels.
    if (s_->width <= 0 || s_->height <= 0 || s_->width > 4096 || s_->height > 4096)
        return fail(path + " has a picture size no display can show");
    s_->audioIndex = av_find_best_stream(s_->format, AVMEDIA_TYPE_AUDIO, -1, s_->videoIndex, nullptr, 0);
    if (s_->audioIndex >= 0 && (!s_->OpenDecoder(s_->audioIndex, &s_->audio) || !s_->OpenResampler())) {
        // A movie whose sound cannot be decoded still plays its picture.
        DebugPrintf("Movie %s: sound track cannot be decoded, playing without sound\n", path.c_str());
        // With no decoder HasAudio is false, and index -1 matches no packet, so sound packets are
        // read and dropped.
        avcodec_free_context(&s_->audio);
        swr_free(&s_->resampler);
        s_->audioIndex = -1;
    }
    // The interval comes from the frame rate, else from the time base, one tick a frame; a
    // tick longer than the longest interval would space the frames as far apart.
    AVStream* stream = s_->format->streams[s_->videoIndex];
    const AVRational tick = stream->time_base;
    const double tickMs = tick.num > 0 && tick.den > 0 ? 1000.0 * tick.num / tick.den : 0.0;
    const AVRational rate = av_guess_frame_rate(s_->format, stream, nullptr);
    // A rate of 30000/1001 gives 33.37 ms; without a rate, a time base of 1/25 s gives 40 ms.
    s_->frameMs = rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : tickMs;
    // The time base is checked even when the rate gave the interval, because FrameTime scales
    // timestamps by it. It has no lower limit: ticks of 1/90000 s are far below 0.1 ms and quite
    // normal.
    if (!(s_->frameMs >= kMinFrameMs && s_->frameMs <= kMaxFrameMs) || !(tickMs > 0.0 && tickMs <= kMaxFrameMs)) {
        char why[160];
        std::snprintf(why, sizeof why,
                      " has a frame interval of %.4g ms and a time base of %.4g ms, outside %g ms to %g ms",
                      s_->frameMs, tickMs, kMinFrameMs, kMaxFrameMs);
        return fail(path + why);
    }
    // An interval of 40 ms allows 80 ms and one of 60 ms is held to 100. The floor of 1 keeps 0.1
    // ms from being cut to a sleep of 0.
    s_->maxSleepMs = static_cast<uint32_t>(std::max(1.0, std::min(2.0 * s_->frameMs, kMaxSleepMs)));
    s_->frame = av_frame_alloc();
    s_->audioFrame = av_frame_alloc();
    s_->packet = av_packet_alloc();
    if (!s_->frame || !s_->audioFrame || !s_->packet) return fail("out of memory opening " + path);
    s_->rgb.assign(static_cast<size_t>(s_->width) * s_->height * 3, 0);
    s_->pixels.assign(static_cast<size_t>(s_->width) * s_->height, 0);
    return true;
}

bool MovieStream::IsOpen() const { return s_->video != nullptr; }
bool MovieStream::HasAudio() const { return s_->audio != nullptr; }
int32_t MovieStream::Width() const { return s_->width; }
int32_t MovieStream::Height() const { return s_->height; }

// The output can be changed while playing: the old one is stopped, and the new one gets the stored
// volume and starts at once if the movie runs.
void MovieStream::SetAudioOutput(std::unique_ptr<MovieAudioOutput> output) {
    if (s_->output) s_->output->Stop();
    s_->output = std::move(output);
    if (!s_->output) return;
    s_->output->SetVolume(s_->volume);
    if (s_->running) s_->output->Start();
}

// Borrowed: the pointer dies with the next SetAudioOutput or Open.
MovieAudioOutput* MovieStream::AudioOutput() const { return s_->output.get(); }

void MovieStream::SetVolume(int32_t volume) {
    s_->volume = std::clamp<int32_t>(volume, -10000, 0);
    if (s_->output) s_->output->SetVolume(s_->volume);
}

int32_t MovieStream::Volume() const { return s_->volume; }

bool MovieStream::Run() {
    if (!IsOpen()) return false;
    // A second Run leaves the clock alone; resetting startMs would make the coming frames wait all
    // over again.
    if (s_->running) return true;
    s_->running = true;
    s_->startMs = ClockMs();
    if (s_->output) s_->output->Start();
    return true;
}

bool MovieStream::Running() const { return s_->running; }

MovieResult MovieStream::Update() {
    State& s = *s_;
    if (!s.running) return MovieResult::Error;
    // Done before the early returns below, so queued sound moves on even when no new picture is
    // due.
    if (s.output) s.output->Pump();
    while (!s.pending) {
        Next next = s.NextVideoFrame();
        // The movie stays running and the last picture stays in the view; further calls come back
        // here.
        if (next == Next::End) return MovieResult::EndOfStream;
        if (next == Next::Error) return MovieResult::Error;
        s.pendingDueMs = s.FrameTime();
        // A frame whose whole display time has passed is skipped, so the picture catches up.
        if (s.framesShown > 0 && s.pendingDueMs + s.frameMs <= ClockMs() - s.startMs) {
            // Only the picture is lost: the sound packets read on the way to it have already been
            // handed on.
            av_frame_unref(s.frame);
            continue;
        }
        s.pending = true;
    }
    uint32_t elapsed = ClockMs() - s.startMs;
    if (s.pendingDueMs > elapsed && s.sleeper) {
        // With a frame due at 500 ms, 100 ms elapsed and a limit of 80, this sleeps 80 ms and the
        // call returns Ok with the old picture. An empty sleeper means no waiting at all.
        s.sleeper(std::min(s.pendingDueMs - elapsed, s.maxSleepMs));
        elapsed = ClockMs() - s.startMs;
    }
    // A frame that is still far off waits for a later Update; the last one stays shown.
    if (s.pendingDueMs > elapsed) return MovieResult::Ok;
    // Cleared before converting, so a frame that fails is given up and the next Update decodes a
    // new one.
    s.pending = false;
    bool converted = s.Convert();
    av_frame_unref(s.frame);
    if (!converted) return MovieResult::Error;
    s.frameTimeMs = s.pendingDueMs;
    ++s.framesShown;
    return MovieResult::Ok;
}

// The view points into the stream's own buffer: later Updates overwrite it, and Open or
// destruction ends it.
PixelView MovieStream::Frame() {
    PixelView view;
    view.pixels = reinterpret_cast<uint8_t*>(s_->pixels.data());
    view.pitch = s_->width * 2;
    view.width = s_->width;
    view.height = s_->height;
    view.format = s_->pixelFormat;
    return view;
}

uint32_t MovieStream::FrameTimeMs() const { return s_->frameTimeMs; }
uint32_t MovieStream::FramesShown() const { return s_->framesShown; }
void MovieStream::SetSleeper(Sleeper sleeper) { s_->sleeper = std::move(sleeper); }

}  // namespace platform
