// Draws the program's images: the maker's logo, the application icon and the
// busy animation. Run once after changing a drawing; the results are kept in
// src/resources. Qt has no GIF writer, so the animation is encoded here.
//
//   g++ -std=c++20 -fPIC make_images.cpp -o make_images $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen ./make_images ..
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "Drawings.h"

namespace {

using drawings::DrawWaves;
using drawings::Icon;
using drawings::kBlue;

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A 160 x 44 logo: a white disc with a blue rim and the waves on the left, and the name in bold
// italic to the right of x = 48.
QImage Logo() {
    QImage image = Canvas(160, 44);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kBlue, 2));
    painter.drawEllipse(QRectF(2, 2, 40, 40));
    DrawWaves(painter, QRectF(9, 11, 26, 22), kBlue, 2.5);
    QFont font(QStringLiteral("DejaVu Sans"), 18, QFont::Bold, true);
    painter.setFont(font);
    painter.setPen(kBlue);
    painter.drawText(QRectF(48, 0, 112, 44), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Vantrel"));
    return image;
}

// ---- GIF encoding (GIF89a, one global palette, LZW) ----

struct BitWriter {
    // bytes holds whole output bytes. buffer holds the pending bits, which count keeps below 8
    // after every Put.
    std::vector<unsigned char> bytes;
    unsigned buffer = 0;
    int count = 0;
    // Codes are packed from the lowest bit up. With codes of at most 12 bits and fewer than 8
    // pending bits, the shifted value fits in unsigned.
    void Put(unsigned code, int bits) {
        buffer |= code << count;
        count += bits;
        while (count >= 8) {
            bytes.push_back(static_cast<unsigned char>(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
    }
    void Flush() {
        if (count > 0) bytes.push_back(static_cast<unsigned char>(buffer & 0xFF));
        buffer = 0;
        count = 0;
    }
};

// Each pair of the current prefix code and the next pixel is looked up. A known pair extends the
// prefix; an unknown pair emits the prefix, takes the next free code and restarts the prefix at
// that pixel. pixels must not be empty, since its first pixel starts the prefix.
std::vector<unsigned char> Lzw(const std::vector<unsigned char>& pixels, int minCodeSize) {
    // With minCodeSize 2, the clear code is 4 and end is 5. New codes start at 6, and codes begin
    // 3 bits wide.
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    BitWriter out;
    int codeSize = minCodeSize + 1;
    unsigned next = end + 1;
    std::map<std::pair<unsigned, unsigned char>, unsigned> table;
    out.Put(clear, codeSize);
    unsigned prefix = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const auto key = std::make_pair(prefix, pixels[i]);
        if (auto it = table.find(key); it != table.end()) {
            prefix = it->second;
            continue;
        }
        out.Put(prefix, codeSize);
        table[key] = next++;
        // Adding code 8 makes next 9, and 8 >= 1 << 3 widens codes to 4 bits. Once codes are 12
        // bits wide, the width stays.
        if (next - 1 >= (1u << codeSize) && codeSize < 12) ++codeSize;
        // At 4095 codes, a clear code is sent at the current width, and the table, the width and
        // the next code start over.
        if (next == 4095) {
            out.Put(clear, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            next = end + 1;
        }
        prefix = pixels[i];
    }
    out.Put(prefix, codeSize);
    out.Put(end, codeSize);
    out.Flush();
    return out.bytes;
}

// Little-endian: 300 is written as 0x2C, then 0x01.
void Put16(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Frames hold palette indices (4 colours).
QByteArray Gif(int width, int height, const std::vector<QColor>& palette,
               const std::vector<std::vector<unsigned char>>& frames, int delayCs) {
    // Frames must hold only indices 0 to 3 and palette exactly four colours, to match the
    // four-entry palette in the header and the minimum code size of 2.
    QByteArray out("GIF89a");
    Put16(out, width);
    Put16(out, height);
    out.append(char(0xF1));  // global palette of 4 entries, 8-bit colour
    out.append(char(0));
    out.append(char(0));
    for (const QColor& c : palette) {
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
    for (const auto& frame : frames) {
        out.append("\x21\xF9\x04\x04", 4);  // graphic control: keep the frame
        Put16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, width);
        Put16(out, height);
        out.append(char(0));
        out.append(char(2));  // minimum code size for 4 colours
        const auto data = Lzw(frame, 2);
        // The compressed data goes out in sub-blocks of at most 255 bytes, each led by its length.
        // A zero length byte then ends the frame's data.
        for (std::size_t pos = 0; pos < data.size(); pos += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - pos);
            out.append(char(n));
            out.append(reinterpret_cast<const char*>(data.data() + pos), qsizetype(n));
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray ProgressBar() {
    // The width is 16 * 9 + 2 = 146 pixels. Inside the one-pixel border (index 1) is a one-pixel
    // gap, then sixteen 9-pixel blocks whose first 7 columns can light up.
    const int blocks = 16, pitch = 9, frameCount = 16;
    const int width = blocks * pitch + 2, height = 14;
    const std::vector<QColor> palette{QColor(0xF0, 0xF0, 0xF0), QColor(0x30, 0x50, 0x70), kBlue,
                                      QColor(0x99, 0xCC, 0xFF)};
    std::vector<std::vector<unsigned char>> frames;
    for (int f = 0; f < frameCount; ++f) {
        std::vector<unsigned char> px(std::size_t(width * height), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char c = 0;
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                    c = 1;
                } else if (x >= 2 && x < width - 2 && y >= 2 && y < height - 2) {
                    const int block = (x - 2) / pitch;
                    const int inBlock = (x - 2) % pitch;
                    // distance counts how many frames ago the head passed this block, wrapping
                    // round. In frame 1, block 1 is the head (index 2), and blocks 0, 15 and 14
                    // trail in index 3.
                    const int distance = (f - block + frameCount) % frameCount;
                    if (inBlock < 7 && distance < 4) c = distance == 0 ? 2 : 3;
                }
                px[std::size_t(y * width + x)] = c;
            }
        }
        frames.push_back(std::move(px));
    }
    // Each frame is shown for 8 hundredths of a second.
    return Gif(width, height, palette, frames, 8);
}

bool Save(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

}  // namespace

int main(int argc, char** argv) {
    // The application object lets QPainter lay out the logo's text. The first argument, if given,
    // names the output folder.
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = Logo().save(dir.filePath(QStringLiteral("logo.png")));
    // Each image is still attempted after an earlier failure, because the save comes before && ok.
    ok = Icon().save(dir.filePath(QStringLiteral("icon_137.png"))) && ok;
    ok = Save(dir.filePath(QStringLiteral("progress_bar.gif")), ProgressBar()) && ok;
    if (!ok) std::fprintf(stderr, "could not write the images\n");
    return ok ? 0 : 1;
}
