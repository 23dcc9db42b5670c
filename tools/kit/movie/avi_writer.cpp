/*
 * Makes a movie by asking the caller's functions for each picture and the sound that goes with it,
 * encoding both with FFmpeg and interleaving the packets in an AVI file. WriteAvi checks the spec
 * and owns the atomic file, Build does the work on its temporary path, and the result is moved
 * into place only when Build succeeds. Build has a fixed order: open the encoders, write the
 * header, encode, flush, write the trailer. Writer holds the FFmpeg objects and releases them on
 * every way out.
 */
#include "tools/kit/movie/avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <vector>

#include "platform/base/atomic_file.h"

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Everything starts as null, and the FFmpeg free functions accept null, so Build can return at any
// step. The two streams belong to `out` and are freed with it.
struct Writer {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    bool fileOpen = false;

    ~Writer() {
        // The file handle hangs on `out`, and freeing the context does not close it, so it is
        // closed first and `out` goes last.
        if (fileOpen) avio_closep(&out->pb);
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_free_context(out);
    }

    // Sends one frame (or the flush, with null) and writes every packet that comes out.
    int Encode(AVCodecContext* ctx, AVStream* stream, AVFrame* f) {
        int code = avcodec_send_frame(ctx, f);
        if (code < 0) return code;
        for (;;) {
            code = avcodec_receive_packet(ctx, packet);
            // A frame may yield no packet or several. EAGAIN means the encoder wants more input
            // and EOF that a flush is complete; both are a normal end.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return 0;
            if (code < 0) return code;
            // Packets carry times in the encoder's ticks, such as 1/15 s, while the muxer may have
            // chosen another unit for the stream when the header was written.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            code = av_interleaved_write_frame(out, packet);
            if (code < 0) return code;
        }
    }
};

}  // namespace

namespace {

bool Build(const std::string& temporary, const AviSpec& spec, std::string& why) {
    // A code of 0 stands for a failure without an FFmpeg error, and then only the text is given.
    auto fail = [&](const std::string& text, int code = 0) {
        why = text + (code ? " (" + AvError(code) + ")" : "");
        return false;
    };
    {
        // The block ends this object's life, and so closes the file, before Build returns true;
        // WriteAvi then commits a closed file.
        Writer w;
        int code = avformat_alloc_output_context2(&w.out, nullptr, "avi", temporary.c_str());
        if (code < 0) return fail("cannot make an AVI muxer", code);

        bool lossless = spec.codec == AviVideoCodec::Ffv1;
        const AVCodec* codec = avcodec_find_encoder(lossless ? AV_CODEC_ID_FFV1 : AV_CODEC_ID_MPEG4);
        if (!codec) return fail("no video encoder");
        w.videoStream = avformat_new_stream(w.out, nullptr);
        w.video = avcodec_alloc_context3(codec);
        if (!w.videoStream || !w.video) return fail("out of memory");
        w.video->width = spec.width;
        w.video->height = spec.height;
        // One tick is one picture, so a picture's number serves as its time stamp.
        w.video->time_base = AVRational{1, spec.framesPerSecond};
        w.video->framerate = AVRational{spec.framesPerSecond, 1};
        // BGR0 keeps full colour for every pixel. YUV420P keeps one colour sample for each 2 x 2
        // pixels, which is why the size must be even.
        w.video->pix_fmt = lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
        w.video->gop_size = spec.framesPerSecond;
        if (!lossless) {
            // Asks for a constant quantiser of 3 in place of a target bit rate. Like the other
            // settings it must be in place before the encoder is opened.
            w.video->flags |= AV_CODEC_FLAG_QSCALE;
            w.video->global_quality = FF_QP2LAMBDA * 3;
        }
        if (w.out->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((code = avcodec_open2(w.video, codec, nullptr)) < 0) return fail("cannot open the video encoder", code);
        // Copied only after opening, because the encoder fills in its extra data then, and the
        // muxer needs it for the header.
        avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
        w.videoStream->time_base = w.video->time_base;

        // Without a sound function `audio` stays null, and the loop and the flush below go by
        // that.
        if (spec.sound) {
            const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
            w.audioStream = avformat_new_stream(w.out, nullptr);
            w.audio = pcm ? avcodec_alloc_context3(pcm) : nullptr;
            if (!w.audioStream || !w.audio) return fail("no sound encoder");
            w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
            w.audio->sample_rate = kAviSoundRate;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            av_channel_layout_copy(&w.audio->ch_layout, &stereo);
            w.audio->time_base = AVRational{1, kAviSoundRate};
            if ((code = avcodec_open2(w.audio, pcm, nullptr)) < 0) return fail("cannot open the sound encoder", code);
            avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
            w.audioStream->time_base = w.audio->time_base;
        }

        if ((code = avio_open(&w.out->pb, temporary.c_str(), AVIO_FLAG_WRITE)) < 0)
            return fail("cannot create the file", code);
        w.fileOpen = true;
        // All streams must be added and described by now, since the header lists them.
        if ((code = avformat_write_header(w.out, nullptr)) < 0) return fail("cannot write the header", code);

        w.frame = av_frame_alloc();
        w.soundFrame = av_frame_alloc();
        w.packet = av_packet_alloc();
        if (!w.frame || !w.soundFrame || !w.packet) return fail("out of memory");
        w.frame->format = w.video->pix_fmt;
        w.frame->width = spec.width;
        w.frame->height = spec.height;
        if (av_frame_get_buffer(w.frame, 0) < 0) return fail("out of memory");
        // Source and target have the same size, so only the pixel format changes.
        w.scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height, w.video->pix_fmt,
                                  SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!w.scaler) return fail("cannot convert the pictures");

        // Rows are packed without padding: 320 x 240 gives a pitch of 960 and 230400 bytes. The
        // cast makes the product a size_t rather than an int.
        std::vector<uint8_t> rgb(static_cast<size_t>(spec.width) * spec.height * 3);
        int64_t soundDone = 0;
        for (int i = 0; i < spec.frames; ++i) {
            // The buffer is reused, so clearing it lets each drawing start from black.
            std::fill(rgb.begin(), rgb.end(), 0);
            spec.draw(i, rgb.data(), spec.width * 3);
            // The encoder may still hold the previous picture's buffer; this gives the frame a new
            // one in that case, so that picture is not overwritten.
            if (av_frame_make_writable(w.frame) < 0) return fail("out of memory");
            const uint8_t* src[1] = {rgb.data()};
            int srcPitch[1] = {spec.width * 3};
            sws_scale(w.scaler, src, srcPitch, 0, spec.height, w.frame->data, w.frame->linesize);
            w.frame->pts = i;
            if (!lossless) w.frame->quality = w.video->global_quality;
            if ((code = w.Encode(w.video, w.videoStream, w.frame)) < 0) return fail("cannot encode a picture", code);
            if (w.audio) {
                // The end is worked out from the start of the movie, so rounding never adds up. At
                // 24 pictures a second the ends are 918, 1837, 2756 and 3675, giving counts of
                // 918, 919, 919 and 919; at 15 each count is 1470.
                int64_t soundEnd = static_cast<int64_t>(i + 1) * kAviSoundRate / spec.framesPerSecond;
                int count = static_cast<int>(soundEnd - soundDone);
                // Drops the old buffer together with the frame's fields, so all of them are set
                // again for a block whose length may differ.
                av_frame_unref(w.soundFrame);
                w.soundFrame->format = AV_SAMPLE_FMT_S16;
                w.soundFrame->sample_rate = kAviSoundRate;
                av_channel_layout_copy(&w.soundFrame->ch_layout, &w.audio->ch_layout);
                w.soundFrame->nb_samples = count;
                if (av_frame_get_buffer(w.soundFrame, 0) < 0) return fail("out of memory");
                spec.sound(soundDone, reinterpret_cast<int16_t*>(w.soundFrame->data[0]), count);
                // The sound encoder's tick is one sample, so the position of the block's first
                // sample is its time stamp.
                w.soundFrame->pts = soundDone;
                soundDone = soundEnd;
                if ((code = w.Encode(w.audio, w.audioStream, w.soundFrame)) < 0)
                    return fail("cannot encode the sound", code);
            }
        }
        // A null frame makes the encoder give up the packets it still holds. Both flushes must
        // come before the trailer, which completes the file.
        if ((code = w.Encode(w.video, w.videoStream, nullptr)) < 0) return fail("cannot finish the pictures", code);
        if (w.audio && (code = w.Encode(w.audio, w.audioStream, nullptr)) < 0)
            return fail("cannot finish the sound", code);
        if ((code = av_write_trailer(w.out)) < 0) return fail("cannot finish the file", code);
    }
    return true;
}

}  // namespace

bool WriteAvi(const std::string& path, const AviSpec& spec, std::string* error) {
    std::string why;
    // The even size is asked of both codecs. Sound is optional, so it is not tested here.
    if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 || spec.height % 2 || spec.framesPerSecond <= 0 ||
        spec.frames <= 0 || !spec.draw) {
        why = "a movie needs an even size, a frame rate, frames and a drawing";
    } else {
        platform::AtomicFile file(path);
        if (!file.ok()) {
            why = "cannot create the file";
        } else if (Build(file.WritePath(), spec, why)) {
            // Reached only after a complete build; on every other path the file is left
            // uncommitted.
            if (file.Commit()) return true;
            why = "cannot move the finished file into place";
        }
    }
    if (error) *error = path + ": " + why;
    return false;
}
