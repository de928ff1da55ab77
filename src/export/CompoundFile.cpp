// The compound file that holds an .xls workbook stream: header, allocation
// tables, directory, mini stream.
#include "export/CompoundFile.h"

#include <QCoreApplication>

#include "export/LittleEndian.h"

#include <algorithm>
#include <vector>

namespace yltx {

namespace {

using namespace le;

constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kMiniSector = 64;
constexpr int kMiniCutoff = 4096;
constexpr int kHeaderDifat = 109; // FAT sector numbers the header itself lists
constexpr int kIdsPerSector = kSector / 4;
constexpr int kMaxNameChars = 31;

// Directory entry types.
constexpr quint8 kUnused = 0;
constexpr quint8 kStream = 2;
constexpr quint8 kRootStorage = 5;

qsizetype ceilDiv(qsizetype a, qsizetype b)
{
    return (a + b - 1) / b;
}

void padTo(QByteArray &b, qsizetype n)
{
    if (b.size() % n)
        b.append(QByteArray(n - b.size() % n, '\0'));
}

// One 128-byte directory entry; an unused one when type is kUnused.
void putDirEntry(QByteArray &b, const QString &name, quint8 type, quint32 child, quint32 start, quint64 size)
{
    const qsizetype begin = b.size();
    const QString n = type == kUnused ? QString() : name.left(kMaxNameChars);
    for (const QChar c : n)
        put16(b, c.unicode());
    b.append(QByteArray(64 - (b.size() - begin), '\0'));
    put16(b, type == kUnused ? 0 : quint16((n.size() + 1) * 2)); // with the terminating zero
    put8(b, type);
    put8(b, type == kUnused ? 0 : 1); // black
    put32(b, kNoStream);              // left sibling
    put32(b, kNoStream);              // right sibling
    put32(b, child);
    b.append(QByteArray(16 + 4 + 8 + 8, '\0')); // class id, state bits, times
    put32(b, type == kUnused ? 0 : start);
    put32(b, quint32(size & 0xFFFFFFFFu));
    put32(b, quint32(size >> 32));
}

} // namespace

bool buildCompoundFile(const QString &streamName, const QByteArray &stream, QByteArray *out, QString *error)
{
    const qsizetype size = stream.size();
    if (size > kCompoundFileMaxStream) {
        if (error)
            *error =
                QCoreApplication::translate("yltx::Spreadsheet", "工作簿超过 .xls 文件的容量（2 GB），请导出为 .xlsx");
        return false;
    }
    const bool mini = size < kMiniCutoff;

    // Sector plan: data (the stream, or the mini stream and its mini FAT),
    // one directory sector, the FAT, then DIFAT sectors when the FAT has more
    // sectors than the header lists.
    const qsizetype miniSectors = mini ? ceilDiv(size, kMiniSector) : 0;
    const qsizetype miniStreamSectors = mini ? ceilDiv(miniSectors * kMiniSector, kSector) : 0;
    const qsizetype miniFatSectors = mini ? ceilDiv(miniSectors, kIdsPerSector) : 0;
    const qsizetype streamSectors = mini ? 0 : ceilDiv(size, kSector);
    const qsizetype dataSectors = mini ? miniStreamSectors + miniFatSectors : streamSectors;

    // The FAT and DIFAT sectors count themselves: grow both until they cover
    // every sector, their own included.
    qsizetype fatSectors = 1, difatSectors = 0;
    for (;;) {
        const qsizetype total = dataSectors + 1 + fatSectors + difatSectors;
        const qsizetype needFat = ceilDiv(total, kIdsPerSector);
        const qsizetype needDifat = needFat > kHeaderDifat ? ceilDiv(needFat - kHeaderDifat, kIdsPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, needFat);
        difatSectors = std::max(difatSectors, needDifat);
    }
    const quint32 dirSector = quint32(dataSectors);
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + quint32(fatSectors);

    std::vector<quint32> fat(size_t(fatSectors * kIdsPerSector), kFreeSect);
    const auto chain = [&](quint32 first, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            fat[first + i] = i + 1 < count ? quint32(first + i + 1) : kEndOfChain;
    };
    quint32 miniStreamStart = kEndOfChain, miniFatStart = kEndOfChain;
    if (mini) {
        if (miniStreamSectors > 0) {
            miniStreamStart = 0;
            chain(0, miniStreamSectors);
        }
        if (miniFatSectors > 0) {
            miniFatStart = quint32(miniStreamSectors);
            chain(miniFatStart, miniFatSectors);
        }
    } else {
        chain(0, streamSectors);
    }
    fat[dirSector] = kEndOfChain;
    for (qsizetype i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSect;
    for (qsizetype i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifSect;

    QByteArray &b = *out;
    b.clear();
    b.reserve((1 + dataSectors + 1 + fatSectors + difatSectors) * kSector);

    // Header.
    b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    b.append(QByteArray(16, '\0'));
    put16(b, 0x003E); // minor version
    put16(b, 0x0003); // major version: 512-byte sectors
    put16(b, 0xFFFE); // little-endian
    put16(b, 9);      // sector size 2^9
    put16(b, 6);      // mini sector size 2^6
    b.append(QByteArray(6, '\0'));
    put32(b, 0); // directory sector count (unused in version 3)
    put32(b, quint32(fatSectors));
    put32(b, dirSector);
    put32(b, 0);
    put32(b, kMiniCutoff);
    put32(b, miniFatStart);
    put32(b, quint32(miniFatSectors));
    put32(b, difatSectors > 0 ? firstDifat : kEndOfChain);
    put32(b, quint32(difatSectors));
    for (qsizetype i = 0; i < kHeaderDifat; ++i)
        put32(b, i < fatSectors ? quint32(firstFat + i) : kFreeSect);

    // Data: the stream in 64-byte mini sectors (inside the root's mini stream)
    // followed by its mini FAT, or the stream in sectors of its own.
    b.append(stream);
    padTo(b, kSector);
    if (mini) {
        for (qsizetype i = 0; i < miniFatSectors * kIdsPerSector; ++i)
            put32(b, i < miniSectors ? (i + 1 < miniSectors ? quint32(i + 1) : kEndOfChain) : kFreeSect);
    }

    // Directory: the root storage (which owns the mini stream) and the one stream.
    putDirEntry(b, QStringLiteral("Root Entry"), kRootStorage, 1, miniStreamStart,
                quint64(mini ? miniSectors * kMiniSector : 0));
    putDirEntry(b, streamName, kStream, kNoStream, size > 0 ? 0 : kEndOfChain, quint64(size));
    putDirEntry(b, {}, kUnused, kNoStream, 0, 0);
    putDirEntry(b, {}, kUnused, kNoStream, 0, 0);

    // FAT.
    for (quint32 v : fat)
        put32(b, v);

    // DIFAT sectors: the FAT sectors beyond the header's 109, 127 per sector,
    // each sector ending with the next one's number.
    for (qsizetype d = 0; d < difatSectors; ++d) {
        for (qsizetype i = 0; i < kIdsPerSector - 1; ++i) {
            const qsizetype fatNo = kHeaderDifat + d * (kIdsPerSector - 1) + i;
            put32(b, fatNo < fatSectors ? quint32(firstFat + fatNo) : kFreeSect);
        }
        put32(b, d + 1 < difatSectors ? quint32(firstDifat + d + 1) : kEndOfChain);
    }
    return true;
}

} // namespace yltx
