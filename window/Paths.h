// File names between Qt and the core: the core takes std::filesystem paths
// in the file system's own bytes, Qt shows and takes QStrings.
//
// A name need not be UTF-8: its bytes are the name. A byte that is part of
// no UTF-8 character may stand in a QString as a lone surrogate (U+DC80 to
// U+DCFF, as Python's "surrogateescape" keeps it), which no real name holds,
// and ToPath gives back that byte; messages show such a byte as U+FFFD and
// control characters as escapes (ShownText.h). (The command line keeps its
// names as bytes, with no QString at all: cli/CommandLine.h.)
#pragma once

#include "ShownText.h"

#include <QString>

#include <filesystem>
#include <string>

// A name or a file's text in a message: one line, cleaned, cut when long.
[[nodiscard]] inline QString ShownName(std::string_view bytes)
{
    return QString::fromStdString(ShownText(bytes, 200));
}

[[nodiscard]] inline QString PathText(const std::filesystem::path& path)
{
    return ShownName(path.native());
}

// A QString's bytes: a lone surrogate U+DC80 to U+DCFF as the byte it
// stands for, anything else in UTF-8, as the file system's names are read on
// every system Qt 6 runs on here.
[[nodiscard]] inline std::string ArgumentBytes(const QString& text)
{
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        const bool escaped =
            unit >= 0xDC80 && unit <= 0xDCFF && (i == 0 || !QChar::isHighSurrogate(text.at(i - 1).unicode()));
        if (escaped) {
            bytes += static_cast<char>(unit & 0xFFU);
            continue;
        }
        qsizetype length = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            length = 2;
        }
        bytes += text.mid(i, length).toStdString();
        i += length - 1;
    }
    return bytes;
}

[[nodiscard]] inline std::filesystem::path ToPath(const QString& name)
{
    return std::filesystem::path(ArgumentBytes(name));
}
