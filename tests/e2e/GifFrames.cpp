// Prints how many frames a GIF holds, as giflib reads it, so that the export
// test checks the program's animation with a decoder it did not write.
//
//   gif_frames FILE     prints "FRAMES WIDTH HEIGHT"; exit status 1 when giflib cannot read it
#include <gif_lib.h>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gif_frames FILE\n");
        return 2;
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(argv[1], &error);
    if (gif == nullptr) {
        std::fprintf(stderr, "gif_frames: %s\n", GifErrorString(error));
        return 1;
    }
    const bool read = DGifSlurp(gif) == GIF_OK;
    if (!read) {
        std::fprintf(stderr, "gif_frames: %s\n", GifErrorString(gif->Error));
    } else {
        std::printf("%d %d %d\n", gif->ImageCount, gif->SWidth, gif->SHeight);
    }
    DGifCloseFile(gif, &error);
    return read ? 0 : 1;
}
