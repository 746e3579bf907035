/*
 * Cuts the client's byte stream into commands by looking up each 32-bit little-endian code in a
 * fixed length table. feed appends bytes and next hands out one item per call. Unknown codes are
 * stepped over one byte at a time, and each run of them comes out as a single Skipped item before
 * the command that ends it.
 */
#include "sim/CommandReader.h"

#include <array>
#include <utility>

#include "sim/WireBytes.h"

namespace nimbrel::sim {

namespace {

constexpr std::array<std::pair<CommandCode, int>, 6> kLengths{{
    {CommandCode::KeepAlive, 4},
    {CommandCode::Login, 8},
    {CommandCode::Key, 8},
    {CommandCode::HideOsd, 8},
    {CommandCode::Reboot, 4},
    {CommandCode::CaptureFrame, 4},
}};

}  // namespace

int commandLength(qint32 code) {
    for (const auto& [command, length] : kLengths) {
        if (static_cast<qint32>(command) == code) return length;
    }
    return 0;
}

void CommandReader::feed(const QByteArray& bytes) {
    // Drop what was parsed before growing, so a long session does not keep
    // every byte it ever received.
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<ClientItem> CommandReader::next() {
    int skipped = 0;
    while (buffer_.size() - pos_ >= 4) {
        const auto code = static_cast<qint32>(getLe32(buffer_.constData() + pos_));
        const int length = commandLength(code);
        if (length == 0) {
            ++pos_;
            ++skipped;
            continue;
        }
        // pos_ already rests on the known code, so the next call returns the command itself: one
        // stray byte before a Key gives Skipped(1), then Key.
        if (skipped > 0) return ClientItem{ClientItem::Kind::Skipped, {}, 0, skipped};
        // A known but incomplete command leaves pos_ in place until feed brings the rest.
        if (buffer_.size() - pos_ < length) return std::nullopt;
        ClientItem item{ClientItem::Kind::Command, static_cast<CommandCode>(code), 0, 0};
        if (length == 8) item.argument = getLe32(buffer_.constData() + pos_ + 4);
        pos_ += length;
        return item;
    }
    // Stray bytes followed by fewer than four others are still reported.
    if (skipped > 0) return ClientItem{ClientItem::Kind::Skipped, {}, 0, skipped};
    return std::nullopt;
}

}  // namespace nimbrel::sim
