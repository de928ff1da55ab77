// Running a text-record download: MDATA records in, readings stored one by
// one (see MdataDownload.h).
#include "download/MdataDownload.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "download/RecordDecoders.h"
#include "download/SourceFromLink.h"

#include <QCoreApplication>
#include <QDateTime>

namespace yltx {

MdataDownload::MdataDownload(DeviceLink &link, Archive &archive, QObject *parent)
    : QObject(parent), m_link(link), m_archive(archive)
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] { finish(Outcome::Timeout); });
    connect(&m_link, &DeviceLink::mdataReceived, this, &MdataDownload::onRecord);
    connect(&m_link, &DeviceLink::mdataDamaged, this, [this] {
        if (!m_running)
            return;
        m_idle.start(m_idleMs);
        ++m_dropped;
        ++m_damaged;
        addLeftOut(&m_leftOut, ++m_received, LeftOutRecord::Why::Damaged);
        Q_EMIT recordDropped(
            QCoreApplication::translate("yltx::MdataDownload", "一条应答在线路上损坏（丢失或多出一个字节）"));
    });
    connect(&m_link, &DeviceLink::portLost, this, [this] {
        if (m_running)
            finish(Outcome::PortLost);
    });
}

MdataDownload::~MdataDownload() = default;

bool MdataDownload::start(QString *error)
{
    m_stored = 0;
    m_dropped = 0;
    m_damaged = 0;
    m_received = 0;
    m_leftOut.clear();
    m_rowRemoved = false;
    m_gone = false;
    m_id = 0;
    m_errorText.clear();
    if (!m_link.isPortOpen()) {
        if (error)
            *error = QCoreApplication::translate("yltx::MdataDownload", "串口没有打开");
        return false;
    }
    QString why;
    const QDateTime now = QDateTime::currentDateTime();
    DownloadSource source = sourceFromLink(m_link, DownloadKind::TextRecord);
    source.started = now;
    const qint64 id = m_archive.addDownload(now, &why, source, m_notes);
    if (id == 0) {
        if (error)
            *error = why;
        return false;
    }
    if (!m_link.sendCommand(protocol::kDownload)) {
        m_archive.deleteDownload(id);
        if (error)
            *error = QCoreApplication::translate("yltx::MdataDownload", "请求无法发送");
        return false;
    }
    m_id = id;
    m_running = true;
    m_idle.start(m_idleMs);
    return true;
}

void MdataDownload::onRecord(const QByteArray &record)
{
    // Records that come while no download of ours runs belong to no download.
    if (!m_running)
        return;
    m_idle.start(m_idleMs);
    MdataDecode d = decodeMdataRecord(record);
    if (d.kind != MdataDecode::EndMarker)
        ++m_received;
    switch (d.kind) {
    case MdataDecode::EndMarker:
        finish(Outcome::EndMarker);
        return;
    case MdataDecode::Rejected:
        ++m_dropped;
        addLeftOut(&m_leftOut, m_received, LeftOutRecord::Why::NotAReading, d.reason);
        Q_EMIT recordDropped(d.reason);
        return;
    case MdataDecode::Stored:
        break;
    }
    QString error;
    StoreFault fault = StoreFault::None;
    d.reading.downloadId = m_id;
    d.reading.id = m_archive.addReading(m_id, d.reading, &error, &fault);
    if (fault == StoreFault::Refused) {
        ++m_dropped;
        addLeftOut(&m_leftOut, m_received, LeftOutRecord::Why::Refused, error);
        Q_EMIT recordDropped(error);
        return;
    }
    if (d.reading.id == 0) {
        // The archive cannot take readings now (or the download is gone):
        // going on would lose every later one too, each with its own complaint.
        m_gone = fault == StoreFault::Gone;
        m_errorText = error;
        finish(Outcome::StoreFailed);
        return;
    }
    ++m_stored;
    Q_EMIT readingStored(d.reading);
}

void MdataDownload::finish(Outcome outcome)
{
    m_idle.stop();
    m_running = false;
    if (m_gone) {
        // Nothing is left to end or to remove.
    } else if (outcome != Outcome::EndMarker && m_stored == 0) {
        // Nothing came at all: no empty download is left to look like a success.
        m_rowRemoved = m_archive.deleteDownload(m_id);
    } else {
        // The end is part of the record; a failure here costs no reading,
        // but a download deleted meanwhile is no download that ended well.
        QString error;
        StoreFault fault = StoreFault::None;
        if (!m_archive.setEnded(m_id, QDateTime::currentDateTime(), &error, &fault) && fault == StoreFault::Gone) {
            m_gone = true;
            m_errorText = error;
            outcome = Outcome::StoreFailed;
        }
    }
    Q_EMIT finished(outcome);
}

} // namespace yltx
