// The film codec on FFmpeg's libraries: films decoded into the video layer's
// palette frames (platform/smack.h), and the default data's films written in
// a lossless palettized codec that it reads back. A library of its own, which
// only the programs that play or write films link: linked, it hands the video
// layer its codec before main. The same file is the game's film module
// (QUENOR_FILMS_MODULE), which the game loads when it first needs a film: it
// then hands over its codec through its one entry point.
#if QUENOR_HAVE_FILMS
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/platfile.h"
#include "platform/smack_internal.h"
#include "platform/win32.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// Every packet of the film is read at open, so frames are decoded from memory:
// a rewind replays the packets from the first without seeking in the file.
struct SmackDecoder {
    std::vector<AVPacket*> packets;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    size_t nextPacket = 0;
    uint32_t decoded = 0;  // frames decoded since the last rewind
    bool draining = false;
    bool failed = false;
    uint8_t* buffer = nullptr;  // SmackToBuffer's
    uint32_t bufPitch = 0;
    std::vector<uint8_t> last;  // the frame before, to find what changed
    uint32_t rx = 0, ry = 0, rw = 0, rh = 0;
    bool rectPending = false;
    std::string path;
    // The film's sound, whole in one buffer, played from the position of the
    // frame shown whenever the film starts, wraps or jumps.
    IDirectSoundBuffer* sound = nullptr;
    uint32_t soundBytesPerSec = 0;
    uint32_t soundBytes = 0;
    int64_t lastShown = -1;
};

namespace {

void DebugLine(const std::string& text) { OutputDebugString((text + "\n").c_str()); }

void FreeDecoder(SmackDecoder* d) {
    if (!d) return;
    for (AVPacket* p : d->packets) av_packet_free(&p);
    avcodec_free_context(&d->codec);
    av_frame_free(&d->frame);
    sws_freeContext(d->sws);
    if (d->sound) {
        d->sound->Stop();
        d->sound->Release();
    }
    delete d;
}

bool Rewind(SmackDecoder* d) {
    avcodec_flush_buffers(d->codec);
    d->nextPacket = 0;
    d->decoded = 0;
    d->draining = false;
    return true;
}

// The next frame out of the decoder into d->frame.
bool DecodeNext(SmackDecoder* d) {
    for (;;) {
        int r = avcodec_receive_frame(d->codec, d->frame);
        if (r == 0) return true;
        if (r != AVERROR(EAGAIN)) return false;
        if (d->nextPacket < d->packets.size()) {
            int s = avcodec_send_packet(d->codec, d->packets[d->nextPacket++]);
            if (s < 0 && s != AVERROR(EAGAIN)) return false;
        } else if (!d->draining) {
            d->draining = true;
            avcodec_send_packet(d->codec, nullptr);
        } else {
            return false;
        }
    }
}

// Fixed 3-3-2 palette for films whose frames are not palettized.
void Palette332(uint8_t* pal) {
    for (int i = 0; i < 256; ++i) {
        pal[i * 3 + 0] = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
        pal[i * 3 + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        pal[i * 3 + 2] = static_cast<uint8_t>((i & 3) * 255 / 3);
    }
}

// Puts d->frame as palette indices into `out` (Width x Height) and the palette
// into smk->Palette; returns false when the frame has another size.
bool FrameToIndices(Smack* smk, SmackDecoder* d, std::vector<uint8_t>& out, bool& newPal) {
    AVFrame* f = d->frame;
    if (f->width != static_cast<int>(smk->Width) || f->height != static_cast<int>(smk->Height)) return false;
    uint8_t pal[768];
    out.resize(size_t(smk->Width) * smk->Height);
    if (f->format == AV_PIX_FMT_PAL8) {
        for (uint32_t y = 0; y < smk->Height; ++y)
            std::memcpy(&out[size_t(y) * smk->Width], f->data[0] + size_t(y) * f->linesize[0], smk->Width);
        const uint32_t* argb = reinterpret_cast<const uint32_t*>(f->data[1]);
        for (int i = 0; i < 256; ++i) {
            pal[i * 3 + 0] = static_cast<uint8_t>(argb[i] >> 16);
            pal[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
            pal[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
        }
    } else {
        d->sws = sws_getCachedContext(d->sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                      f->height, AV_PIX_FMT_RGB8, SWS_POINT, nullptr, nullptr, nullptr);
        if (!d->sws) return false;
        uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {static_cast<int>(smk->Width), 0, 0, 0};
        if (sws_scale(d->sws, f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return false;
        Palette332(pal);
    }
    newPal = std::memcmp(pal, smk->Palette, 768) != 0 || d->last.empty();
    std::memcpy(smk->Palette, pal, 768);
    return true;
}

// One sample of a decoded sound frame in -1 .. 1, whatever its layout.
float SampleAt(const AVFrame* f, int ch, int i) {
    const auto fmt = static_cast<AVSampleFormat>(f->format);
    const int channels = f->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(fmt) != 0;
    const uint8_t* base = planar ? f->extended_data[ch] : f->extended_data[0];
    const size_t k = planar ? size_t(i) : size_t(i) * size_t(channels) + size_t(ch);
    switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_U8: return (float(base[k]) - 128.0f) / 128.0f;
    case AV_SAMPLE_FMT_S16: return float(reinterpret_cast<const int16_t*>(base)[k]) / 32768.0f;
    case AV_SAMPLE_FMT_S32: return float(reinterpret_cast<const int32_t*>(base)[k]) / 2147483648.0f;
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(base)[k];
    case AV_SAMPLE_FMT_DBL: return float(reinterpret_cast<const double*>(base)[k]);
    default: return 0.0f;
    }
}

// Most sound a film may bring (about six minutes of 44.1 kHz stereo).
constexpr size_t kFilmSoundMaxBytes = size_t(64) << 20;

// Decodes the sound track into 16-bit samples (its first two channels, at
// its own rate) and puts them in a buffer of the sound device. Null, with a
// debug line, when there is nothing playable: the film plays silent.
IDirectSoundBuffer* MakeFilmSound(SmackDecoder* d, const AVCodecParameters* par,
                                  const std::vector<AVPacket*>& packets) {
    const AVCodec* dec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* c = dec ? avcodec_alloc_context3(dec) : nullptr;
    AVFrame* f = av_frame_alloc();
    std::vector<int16_t> pcm;
    int rate = 0, channels = 0;
    bool ok = c && f && avcodec_parameters_to_context(c, par) >= 0 && avcodec_open2(c, dec, nullptr) >= 0;
    auto take = [&] {
        while (ok && avcodec_receive_frame(c, f) == 0) {
            const int n = f->ch_layout.nb_channels;
            if (rate == 0 && n > 0) rate = f->sample_rate, channels = n > 1 ? 2 : 1;
            // Frames that change the layout part-way are left out.
            if (f->sample_rate == rate && n > 0 && (n > 1 ? 2 : 1) == channels && f->nb_samples > 0 &&
                pcm.size() * 2 + size_t(f->nb_samples) * size_t(channels) * 2 <= kFilmSoundMaxBytes) {
                for (int i = 0; i < f->nb_samples; ++i)
                    for (int ch = 0; ch < channels; ++ch) {
                        const float v = SampleAt(f, ch, i) * 32767.0f;
                        pcm.push_back(static_cast<int16_t>(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v));
                    }
            }
            av_frame_unref(f);
        }
    };
    for (size_t i = 0; ok && i < packets.size(); ++i) {
        // A damaged packet is skipped; the rest of the sound still plays.
        if (avcodec_send_packet(c, packets[i]) == AVERROR(EAGAIN)) {
            take();
            avcodec_send_packet(c, packets[i]);
        }
        take();
    }
    if (ok) {
        avcodec_send_packet(c, nullptr);
        take();
    }
    av_frame_free(&f);
    avcodec_free_context(&c);
    IDirectSoundBuffer* buffer = nullptr;
    if (!ok || pcm.empty() || rate < int(DSBFREQUENCY_MIN) || rate > int(DSBFREQUENCY_MAX)) {
        DebugLine("SmackOpen: " + d->path + ": its sound cannot be played; the film plays silent");
        return nullptr;
    }
    WAVEFORMATEX wf{};
    wf.wFormatTag = WAVE_FORMAT_PCM;
    wf.nChannels = uint16_t(channels);
    wf.nSamplesPerSec = uint32_t(rate);
    wf.wBitsPerSample = 16;
    wf.nBlockAlign = uint16_t(channels * 2);
    wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
    DSBUFFERDESC desc{sizeof desc, DSBCAPS_GETCURRENTPOSITION2, DWORD(pcm.size() * 2), 0, &wf};
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (SmackFilmSoundDevice()->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK || !buffer ||
        buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER) != DS_OK) {
        if (buffer) buffer->Release();
        DebugLine("SmackOpen: " + d->path + ": no sound buffer; the film plays silent");
        return nullptr;
    }
    std::memcpy(p1, pcm.data(), std::min<size_t>(n1, pcm.size() * 2));
    buffer->Unlock(p1, n1, p2, n2);
    d->soundBytesPerSec = wf.nAvgBytesPerSec;
    d->soundBytes = DWORD(pcm.size() * 2);
    return buffer;
}

// The sound follows the picture: from the start when the film starts or
// wraps, from the frame's time when the film jumped.
void FilmSoundFollow(const Smack* smk, SmackDecoder* d) {
    const int64_t frame = smk->FrameNum;
    const bool jumped = frame == 0 || frame != d->lastShown + 1;
    d->lastShown = frame;
    if (!d->sound || !jumped) return;
    const uint64_t ms = uint64_t(frame) * smk->MsPerFrame;
    const uint32_t align = d->soundBytesPerSec >= 4 && d->soundBytesPerSec % 4 == 0 ? 4 : 2;
    uint64_t at = ms * d->soundBytesPerSec / 1000 / align * align;
    if (at >= d->soundBytes) {
        d->sound->Stop();
        return;
    }
    d->sound->SetCurrentPosition(DWORD(at));
    d->sound->Play(0, 0, 0);
}

Smack* FilmOpen(const char* path, uint32_t flags) {
    if (!path) return nullptr;
    std::string p = path;
    auto fail = [&](const char* why, AVFormatContext** fmt, SmackDecoder* d) -> Smack* {
        DebugLine("SmackOpen: " + p + ": " + why);
        if (fmt && *fmt) avformat_close_input(fmt);
        FreeDecoder(d);
        return nullptr;
    };
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* fmt = nullptr;
    // Game paths (x:\data\animation\intro.smk) are resolved like every data file.
    const std::string host = PlatResolvePath(path);
    if (avformat_open_input(&fmt, host.c_str(), nullptr, nullptr) < 0)
        return fail("cannot be opened", nullptr, nullptr);
    // A damaged picture header must not make the decoders allocate for a
    // picture far larger than any film accepted.
    const std::string maxPixels = std::to_string(kSmackMaxWidth * kSmackMaxHeight);
    std::vector<AVDictionary*> probeOptions(fmt->nb_streams, nullptr);
    for (AVDictionary*& o : probeOptions) av_dict_set(&o, "max_pixels", maxPixels.c_str(), 0);
    const int found = avformat_find_stream_info(fmt, probeOptions.empty() ? nullptr : probeOptions.data());
    for (AVDictionary*& o : probeOptions) av_dict_free(&o);
    if (found < 0) return fail("no film found", &fmt, nullptr);
    int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vs < 0) return fail("no video stream", &fmt, nullptr);
    AVStream* st = fmt->streams[vs];
    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!dec) return fail("no decoder for its video", &fmt, nullptr);
    int w = st->codecpar->width, h = st->codecpar->height;
    if (w <= 0 || h <= 0 || w > int(kSmackMaxWidth) || h > int(kSmackMaxHeight))
        return fail("frame size out of range", &fmt, nullptr);
    auto* d = new SmackDecoder();
    d->path = p;
    d->codec = avcodec_alloc_context3(dec);
    d->frame = av_frame_alloc();
    if (d->codec) d->codec->max_pixels = int64_t(kSmackMaxWidth) * kSmackMaxHeight;
    if (!d->codec || !d->frame || avcodec_parameters_to_context(d->codec, st->codecpar) < 0 ||
        avcodec_open2(d->codec, dec, nullptr) < 0)
        return fail("decoder cannot be opened", &fmt, d);
    // The sound track is played when the film is opened with its tracks and
    // a sound device was given.
    const int as = (flags & SMACKTRACKS) && SmackFilmSoundDevice()
                       ? av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vs, nullptr, 0)
                       : -1;
    std::vector<AVPacket*> soundPackets;
    AVPacket* pkt = av_packet_alloc();
    while (pkt && av_read_frame(fmt, pkt) >= 0) {
        if (as >= 0 && pkt->stream_index == as)
            if (AVPacket* copy = av_packet_clone(pkt)) soundPackets.push_back(copy);
        if (pkt->stream_index == vs) {
            if (d->packets.size() >= kSmackMaxFrames) {
                av_packet_free(&pkt);
                for (AVPacket* p : soundPackets) av_packet_free(&p);
                return fail("more than 10000 frames", &fmt, d);
            }
            AVPacket* copy = av_packet_clone(pkt);
            if (!copy) {
                av_packet_free(&pkt);
                for (AVPacket* p : soundPackets) av_packet_free(&p);
                return fail("out of memory", &fmt, d);
            }
            d->packets.push_back(copy);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (!d->packets.empty() && !soundPackets.empty())
        d->sound = MakeFilmSound(d, fmt->streams[as]->codecpar, soundPackets);
    for (AVPacket* p : soundPackets) av_packet_free(&p);
    if (d->packets.empty()) return fail("no frames", &fmt, d);
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    uint32_t ms = 100;
    if (rate.num > 0 && rate.den > 0) {
        double v = 1000.0 * rate.den / rate.num;
        if (v >= 1.0 && v <= 10000.0) ms = static_cast<uint32_t>(v + 0.5);
    }
    avformat_close_input(&fmt);
    auto* smk = static_cast<Smack*>(std::calloc(1, sizeof(Smack)));
    smk->Width = uint32_t(w);
    smk->Height = uint32_t(h);
    smk->Frames = static_cast<uint32_t>(d->packets.size());
    smk->MsPerFrame = ms;
    smk->NextFrameTime = timeGetTime();
    smk->dec = d;
    return smk;
}

void FilmClose(Smack* smk) {
    if (!smk) return;
    FreeDecoder(smk->dec);
    std::free(smk);
}

void FilmToBuffer(Smack* smk, uint32_t pitch, void* buf) {
    if (!smk) return;
    smk->dec->buffer = static_cast<uint8_t*>(buf);
    smk->dec->bufPitch = pitch < smk->Width ? smk->Width : pitch;
}

uint32_t FilmDoFrame(Smack* smk) {
    if (!smk) return 1;
    SmackDecoder* d = smk->dec;
    smk->NextFrameTime = timeGetTime() + smk->MsPerFrame;
    d->rectPending = false;
    smk->NewPalette = 0;
    if (d->failed || smk->FrameNum >= smk->Frames) return 1;
    if (smk->FrameNum < d->decoded) Rewind(d);
    std::vector<uint8_t> pix;
    bool newPal = false;
    while (d->decoded <= smk->FrameNum) {
        bool pal = false;
        if (!DecodeNext(d) || !FrameToIndices(smk, d, pix, pal)) {
            d->failed = true;
            DebugLine("SmackDoFrame: " + d->path + ": frame " + std::to_string(d->decoded) +
                      " cannot be decoded; the film ends there");
            return 1;
        }
        av_frame_unref(d->frame);
        newPal = newPal || pal;
        ++d->decoded;
    }
    // The changed area: everything on a new palette, else the box around the
    // pixels that differ from the frame shown before.
    uint32_t x0 = smk->Width, y0 = smk->Height, x1 = 0, y1 = 0;
    if (newPal || d->last.size() != pix.size()) {
        x0 = 0, y0 = 0, x1 = smk->Width, y1 = smk->Height;
    } else {
        for (uint32_t y = 0; y < smk->Height; ++y)
            for (uint32_t x = 0; x < smk->Width; ++x)
                if (pix[size_t(y) * smk->Width + x] != d->last[size_t(y) * smk->Width + x]) {
                    if (x < x0) x0 = x;
                    if (y < y0) y0 = y;
                    if (x + 1 > x1) x1 = x + 1;
                    if (y + 1 > y1) y1 = y + 1;
                }
    }
    if (x1 > x0 && y1 > y0) {
        d->rx = x0, d->ry = y0, d->rw = x1 - x0, d->rh = y1 - y0;
        d->rectPending = true;
    }
    smk->NewPalette = newPal ? 1u : 0u;
    FilmSoundFollow(smk, d);
    if (d->buffer)
        for (uint32_t y = 0; y < smk->Height; ++y)
            std::memcpy(d->buffer + size_t(y) * d->bufPitch, &pix[size_t(y) * smk->Width], smk->Width);
    d->last.swap(pix);
    return 0;
}

uint32_t FilmToBufferRect(Smack* smk) {
    if (!smk || !smk->dec->rectPending) return 0;
    SmackDecoder* d = smk->dec;
    d->rectPending = false;
    smk->LastRectx = d->rx, smk->LastRecty = d->ry, smk->LastRectw = d->rw, smk->LastRecth = d->rh;
    return 1;
}

bool FilmWrite(const char* path, uint32_t width, uint32_t height, uint32_t frames, uint32_t msPerFrame,
               const uint8_t* palette, const uint8_t* pixels, const SmackFilmSound* sound) {
    if (!path || !palette || !pixels || width == 0 || height == 0 || frames == 0 || msPerFrame == 0) return false;
    if (sound && (!sound->samples || sound->sampleFrames == 0 || sound->rate == 0 ||
                  (sound->channels != 1 && sound->channels != 2)))
        return false;
    std::string p = path;
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* fmt = nullptr;
    // Frames as PNG pictures in a Matroska file: lossless, palettized, and
    // read back by content whatever the file is called. Sound as plain
    // 16-bit samples.
    if (avformat_alloc_output_context2(&fmt, nullptr, "matroska", path) < 0 || !fmt) {
        DebugLine("SmackWriteFilm: " + p + ": no container");
        return false;
    }
    // The same frames give the same file: no random identifiers, no dates,
    // no version texts.
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_PNG);
    AVCodecContext* c = enc ? avcodec_alloc_context3(enc) : nullptr;
    AVStream* st = avformat_new_stream(fmt, nullptr);
    const AVCodec* aenc = sound ? avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE) : nullptr;
    AVCodecContext* ac = aenc ? avcodec_alloc_context3(aenc) : nullptr;
    AVStream* ast = sound ? avformat_new_stream(fmt, nullptr) : nullptr;
    AVFrame* f = av_frame_alloc();
    AVFrame* af = sound ? av_frame_alloc() : nullptr;
    AVPacket* pkt = av_packet_alloc();
    bool ok = c && st && f && pkt && (!sound || (ac && ast && af));
    if (ok) {
        c->width = int(width);
        c->height = int(height);
        c->pix_fmt = AV_PIX_FMT_PAL8;
        c->time_base = AVRational{int(msPerFrame), 1000};
        c->framerate = AVRational{1000, int(msPerFrame)};
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(c, enc, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0;
    }
    if (ok && sound) {
        ac->sample_fmt = AV_SAMPLE_FMT_S16;
        ac->sample_rate = int(sound->rate);
        av_channel_layout_default(&ac->ch_layout, sound->channels);
        ac->time_base = AVRational{1, int(sound->rate)};
        ac->flags |= AV_CODEC_FLAG_BITEXACT;
        ok = avcodec_open2(ac, aenc, nullptr) >= 0 && avcodec_parameters_from_context(ast->codecpar, ac) >= 0;
        if (ok) ast->time_base = ac->time_base;
    }
    if (ok) {
        st->time_base = c->time_base;
        st->avg_frame_rate = c->framerate;
        ok = avio_open(&fmt->pb, path, AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    }
    auto drain = [&](AVCodecContext* cc, AVStream* to) {
        while (ok && avcodec_receive_packet(cc, pkt) == 0) {
            av_packet_rescale_ts(pkt, cc->time_base, to->time_base);
            pkt->stream_index = to->index;
            ok = av_interleaved_write_frame(fmt, pkt) >= 0;
        }
    };
    if (ok) {
        f->format = AV_PIX_FMT_PAL8;
        f->width = int(width);
        f->height = int(height);
        ok = av_frame_get_buffer(f, 0) >= 0;
    }
    // The sound goes in pieces of one frame time each, beside its frame.
    const uint32_t piece = sound ? std::max<uint32_t>(1, uint32_t(uint64_t(sound->rate) * msPerFrame / 1000)) : 0;
    uint32_t soundDone = 0;
    for (uint32_t n = 0; ok && n < frames; ++n) {
        ok = av_frame_make_writable(f) >= 0;
        if (!ok) break;
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(f->data[0] + size_t(y) * f->linesize[0], pixels + (size_t(n) * height + y) * width, width);
        auto* argb = reinterpret_cast<uint32_t*>(f->data[1]);
        for (int i = 0; i < 256; ++i)
            argb[i] = 0xFF000000u | (uint32_t(palette[i * 3]) << 16) | (uint32_t(palette[i * 3 + 1]) << 8) |
                      palette[i * 3 + 2];
        f->pts = n;
        ok = avcodec_send_frame(c, f) >= 0;
        drain(c, st);
        const bool lastFrame = n + 1 == frames;
        while (ok && sound && soundDone < sound->sampleFrames && (soundDone < (n + 1) * uint64_t(piece) || lastFrame)) {
            const uint32_t count = std::min(piece, sound->sampleFrames - soundDone);
            av_frame_unref(af);
            af->format = AV_SAMPLE_FMT_S16;
            af->sample_rate = int(sound->rate);
            af->nb_samples = int(count);
            ok = av_channel_layout_copy(&af->ch_layout, &ac->ch_layout) >= 0 && av_frame_get_buffer(af, 0) >= 0;
            if (!ok) break;
            std::memcpy(af->data[0], sound->samples + size_t(soundDone) * sound->channels,
                        size_t(count) * sound->channels * 2);
            af->pts = soundDone;
            soundDone += count;
            ok = avcodec_send_frame(ac, af) >= 0;
            drain(ac, ast);
        }
    }
    if (ok) {
        avcodec_send_frame(c, nullptr);
        drain(c, st);
        if (sound) {
            avcodec_send_frame(ac, nullptr);
            drain(ac, ast);
        }
        ok = ok && av_write_trailer(fmt) >= 0;
    }
    if (fmt->pb) avio_closep(&fmt->pb);
    av_packet_free(&pkt);
    av_frame_free(&f);
    av_frame_free(&af);
    avcodec_free_context(&c);
    avcodec_free_context(&ac);
    avformat_free_context(fmt);
    if (!ok) DebugLine("SmackWriteFilm: " + p + ": cannot be written");
    return ok;
}

constexpr SmackFilmCodec kCodec{kSmackFilmCodecVersion,
                                sizeof(SmackFilmCodec),
                                sizeof(Smack),
                                sizeof(SmackFilmSound),
                                FilmOpen,
                                FilmClose,
                                FilmToBuffer,
                                FilmDoFrame,
                                FilmToBufferRect,
                                FilmWrite};

#if !QUENOR_FILMS_MODULE
struct ProvideFilms {
    ProvideFilms() { SmackProvideCodec(kCodec); }
} gProvideFilms;
#else
// The program's calls, as it handed them over.
const SmackFilmHost* gHost = nullptr;
#endif

}  // namespace

#if QUENOR_FILMS_MODULE
// The module is built with hidden symbols: these resolve to its own
// definitions, never to the program's, which it does not see.
void OutputDebugString(LPCSTR text) { gHost->debugOutput(text); }
std::string PlatResolvePath(const char* path) {
    std::string out(256, '\0');
    uint32_t n = gHost->resolvePath(path, out.data(), uint32_t(out.size()));
    if (n >= out.size()) {
        out.assign(size_t(n) + 1, '\0');
        n = gHost->resolvePath(path, out.data(), uint32_t(out.size()));
    }
    out.resize(std::min<size_t>(n, out.size() - 1));
    return out;
}
IDirectSound* SmackFilmSoundDevice() { return gHost->soundDevice(); }
uint32_t timeGetTime() { return gHost->time(); }

extern "C" __attribute__((visibility("default"))) bool QuenorFilmsModule(const SmackFilmHost* host,
                                                                         SmackFilmCodec* codec, const char** why) {
    static_assert(std::string_view(kSmackFilmModuleEntry) == "QuenorFilmsModule");
    static_assert(std::is_same_v<decltype(&QuenorFilmsModule), SmackFilmModuleEntry>);
    if (!host || !codec || host->version != kSmackFilmHostVersion || host->size != sizeof(SmackFilmHost) ||
        !host->debugOutput || !host->resolvePath || !host->soundDevice || !host->time) {
        if (why) *why = "the module is of another version of the program";
        return false;
    }
    gHost = host;
    *codec = kCodec;
    return true;
}
#endif
#endif
