// The PNG writer for builds that have no libpng or zlib (the browser and Node
// builds): the image data goes into stored, uncompressed deflate blocks, which
// every PNG reader takes. The files are larger than libpng's; the pictures are the
// same.

#include "png/png_writer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace failsafe {

namespace {

// A stored block gives its length in 16 bits, so this is the most one can carry.
constexpr std::size_t kStoredBlockLimit = 65535;

// Entry n is the remainder left after dividing the byte n, lowest bit first, by the CRC polynomial
// in its bit-reversed form, one bit in each of the 8 rounds. With it crc32 takes a whole byte per
// step.
std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// PNG's CRC starts from all ones and is inverted at the end; a reader refuses a chunk whose CRC
// leaves out either. The table is built on the first call and kept.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Reducing after every byte keeps both sums below 65521, so each fits its 16-bit half of the
// result. No bytes at all give 1.
std::uint32_t adler32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// type must have at least four characters, as exactly four are copied. The length counts the data
// alone, while the CRC covers type and data but not the length.
void appendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an index because the inserts may move the vector's storage.
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian(out, crc32(out.data() + typeStart, out.size() - typeStart));
}

// Each row behind a 0 byte: no filter.
std::vector<std::uint8_t> unfilteredRows(const std::uint8_t* rgb, std::int32_t width, std::int32_t height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> rows;
    rows.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        rows.push_back(0);
        const std::uint8_t* row = rgb + rowBytes * static_cast<std::size_t>(y);
        rows.insert(rows.end(), row, row + rowBytes);
    }
    return rows;
}

// Wraps raw in a zlib stream of stored blocks. A 320x240 picture has 240 rows of 961 bytes, 230640
// in all, which go out as three blocks of 65535 and a last one of 34035.
std::vector<std::uint8_t> storedZlibStream(const std::vector<std::uint8_t>& raw) {
    // The zlib header: deflate with a 32 KB window, the second byte chosen so that 0x7801 is a
    // multiple of 31, as readers check.
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t done = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // must have.
    do {
        const std::size_t length =
            raw.size() - done < kStoredBlockLimit ? raw.size() - done : kStoredBlockLimit;
        const bool last = done + length == raw.size();
        // Bit 0 marks the last block and the two zero bits above it mean stored; the rest pads to
        // the byte boundary where the length starts.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        // The length again with its bits inverted, low byte first, which a reader compares with
        // the first copy.
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                   raw.begin() + static_cast<std::ptrdiff_t>(done + length));
        done += length;
    } while (done < raw.size());
    // The checksum is of the raw rows, without the block headers, and unlike the block lengths it
    // goes high byte first.
    appendBigEndian(out, adler32(raw));
    return out;
}

} // namespace

bool writePngRgb(const std::string& path, const std::uint8_t* rgb, std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits per sample, colour type 2 (RGB), deflate, standard filters, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", storedZlibStream(unfilteredRows(rgb, width, height)));
    appendChunk(file, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Buffered bytes may reach the disk only here, so a full disk can show up first in fclose; it
    // is also called after a short write, to release the file.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace failsafe
