// Files the window tests write and read: text as given, a glider's RLE, and
// the frames of an exported GIF or WebP as giflib's and libwebp's own
// decoders count them.
#pragma once

#include <QFile>
#include <QString>

#include <gif_lib.h>
#include <webp/demux.h>

#include <fstream>
#include <string>

inline void WriteText(const QString& path, const std::string& text)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << text;
}

inline const char* const GliderRle = "#N Glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";

// The frames of a GIF file, as giflib's decoder counts them; -1 when it
// cannot read the file.
inline int GifFrames(const QString& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (gif == nullptr) {
        return -1;
    }
    const int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &error);
    return frames;
}

// The frames of an animated WebP file (1 for a still image), as libwebp's
// decoder counts them; -1 when it cannot read the file.
inline int WebpFrames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray bytes = file.readAll();
    const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size())};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
    if (decoder == nullptr) {
        return -1;
    }
    WebPAnimInfo info;
    const int frames = WebPAnimDecoderGetInfo(decoder, &info) != 0 ? static_cast<int>(info.frame_count) : -1;
    WebPAnimDecoderDelete(decoder);
    return frames;
}
