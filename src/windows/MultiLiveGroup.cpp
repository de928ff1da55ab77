// The several-gauges window's group recording, its hold test across the
// gauges and the group's report (see MultiLiveWindow.h).
#include "windows/MultiLiveWindow.h"

#include "archive/CurrentArchive.h"
#include "archive/WallClock.h"
#include "config/AppSettings.h"
#include "config/FileFolders.h"
#include "device/GaugeBench.h"
#include "report/GroupReport.h"
#include "ui/AppDialogs.h"
#include "ui/FileChooser.h"
#include "ui/HoldCriterionInputs.h"
#include "ui/ReportPrinter.h"
#include "ui/SteadyWidth.h"
#include "windows/LivePageParts.h"
#include "windows/LiveTrendPage.h"
#include "windows/MultiLiveNames.h"
#include "windows/MultiLiveTile.h"
#include "windows/RecordingNotesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace yltx {

using Names = MultiLiveNames;

namespace {

QString coloured(const QString &text, bool good)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(good ? QStringLiteral("#108020") : QStringLiteral("#c01010"), text.toHtmlEscaped());
}

// The group's hold test as the report shows it: each gauge's test by its
// place (an aborted one without a verdict, saying why), the group's verdict.
GroupHoldOutcome holdOutcomeOf(const live::GroupRecording &recording, const live::GroupHoldTest *test)
{
    GroupHoldOutcome out;
    if (!test || test->verdict() == live::GroupHoldTest::Verdict::Running)
        return out;
    out.held = true;
    out.passed = test->verdict() == live::GroupHoldTest::Verdict::Passed;
    out.verdictLine = test->summary();
    for (qsizetype m = 0; m < test->memberCount(); ++m) {
        const live::LiveHoldTest &t = test->member(m);
        if (t.state() == live::LiveHoldTest::State::Idle)
            continue;
        ReportHold hold{t.span(), t.criterion(), t.result()};
        if (t.state() == live::LiveHoldTest::State::Aborted) {
            hold.result.ok = false;
            hold.result.error = t.abortReason();
        }
        out.members.insert(int(recording.gaugeOf(m)), hold);
    }
    return out;
}

} // namespace

QGroupBox *MultiLiveWindow::buildRecordBox()
{
    auto *box = new QGroupBox(tr("多表记录"), this);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(6, 4, 6, 4);
    auto *row = new QHBoxLayout;
    m_interval = new QComboBox(box);
    m_interval->setObjectName(QString::fromLatin1(Names::kInterval));
    for (const int ms : LiveTrendPage::recordIntervalsMs()) {
        const QString text = ms < 1000    ? tr("%1 毫秒").arg(ms)
                             : ms < 60000 ? tr("%1 秒").arg(ms / 1000)
                                          : tr("%1 分钟").arg(ms / 60000);
        m_interval->addItem(tr("每 ") + text, ms);
    }
    m_interval->setCurrentIndex(1); // every second
    m_record = livepage::button(Names::kRecord, tr("开始记录"), box);
    SteadyWidth::keep(m_record, {tr("开始记录"), tr("停止记录")});
    connect(m_record, &QPushButton::clicked, this, &MultiLiveWindow::recordClicked);
    row->addWidget(m_interval, 1);
    row->addWidget(m_record);
    v->addLayout(row);
    m_recordStatus = livepage::label(Names::kRecordStatus, tr("未在记录"), box);
    m_recordStatus->setWordWrap(true);
    v->addWidget(m_recordStatus);
    return box;
}

QGroupBox *MultiLiveWindow::buildHoldBox()
{
    auto *box = new QGroupBox(tr("保压测试"), this);
    box->setObjectName(QString::fromLatin1(Names::kHoldBox));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(3);
    m_eachOwn = new QCheckBox(tr("每台仪表各用自己的判据"), box);
    m_eachOwn->setObjectName(QString::fromLatin1(Names::kEachOwn));
    v->addWidget(m_eachOwn);
    // One criterion for every gauge, or a tab of its own per gauge.
    m_criteriaTabs = new QTabWidget(box);
    m_criteriaTabs->setObjectName(QString::fromLatin1(Names::kCriteria));
    const auto addTab = [&](const QString &title) {
        auto *page = new QWidget(m_criteriaTabs);
        auto *form = new QFormLayout(page);
        form->setVerticalSpacing(3);
        auto *inputs = new HoldCriterionInputs(form, page);
        inputs->setPresetFile(&m_settings.file());
        m_criteria.append(inputs);
        m_criteriaTabs->addTab(page, title);
    };
    addTab(tr("全部仪表"));
    for (qsizetype i = 0; i < m_bench.count(); ++i)
        addTab(tr("仪表 %1").arg(i + 1));
    const auto choose = [this](bool each) {
        m_criteriaTabs->setTabEnabled(0, !each);
        for (int t = 1; t < m_criteriaTabs->count(); ++t)
            m_criteriaTabs->setTabEnabled(t, each);
        m_criteriaTabs->setCurrentIndex(each && m_criteriaTabs->count() > 1 ? 1 : 0);
    };
    choose(false);
    connect(m_eachOwn, &QCheckBox::toggled, this, choose);
    v->addWidget(m_criteriaTabs);

    auto *form = new QFormLayout;
    const HoldTimeInputs times = addHoldTimeInputs(form, box, Names::kHoldMinutes, Names::kHoldStabilise);
    m_holdMinutes = times.minutes;
    m_holdStabilise = times.stabilise;
    v->addLayout(form);

    m_holdStart = livepage::button(Names::kHoldStart, tr("开始保压"), box);
    m_holdStart->setToolTip(tr("在正在进行的多表记录上开始保压测试（先开始记录）"));
    m_holdStart->setEnabled(false);
    SteadyWidth::keep(m_holdStart, {tr("开始保压"), tr("停止保压")});
    connect(m_holdStart, &QPushButton::clicked, this, &MultiLiveWindow::holdClicked);
    v->addWidget(m_holdStart, 0, Qt::AlignLeft);
    m_groupVerdict = livepage::label(Names::kGroupVerdict, QString(), box);
    m_groupVerdict->setWordWrap(true);
    m_groupVerdict->setTextFormat(Qt::RichText);
    m_groupVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(m_groupVerdict, 1, Qt::AlignTop);

    auto *report = new QHBoxLayout;
    m_reportPdf = livepage::button(Names::kReportPdf, tr("生成报告"), box);
    m_reportPrint = livepage::button(Names::kReportPrint, tr("打印报告"), box);
    connect(m_reportPdf, &QPushButton::clicked, this, &MultiLiveWindow::saveReportClicked);
    connect(m_reportPrint, &QPushButton::clicked, this, &MultiLiveWindow::printReportClicked);
    report->addWidget(m_reportPdf);
    report->addWidget(m_reportPrint);
    report->addStretch(1);
    v->addLayout(report);
    setReportEnabled(false);
    return box;
}

void MultiLiveWindow::recordClicked()
{
    if (m_recording && m_recording->isRunning()) {
        m_recording->stop();
        return;
    }
    live::GroupRecordingRequest request;
    request.intervalMs = m_interval->currentData().toInt();
    if (askRecordingDetails(request))
        startRecording(request);
}

bool MultiLiveWindow::askRecordingDetails(live::GroupRecordingRequest &request)
{
    const std::optional<RecordingNotesAnswer> answer =
        askRecordingNotes(this, Names::kRecordDetails, tr("多表记录"), true);
    if (!answer)
        return false;
    request.name = answer->name;
    request.notes = answer->notes;
    return true;
}

void MultiLiveWindow::startRecording(const live::GroupRecordingRequest &request)
{
    // The group's schedules read the gauges now: the watching gives way.
    stopWatching();
    m_hold.reset();
    setReportEnabled(false);
    m_groupVerdict->clear();
    auto recording = std::make_unique<live::GroupRecording>(m_archive.archive(), m_bench);
    if (m_recordingSetup)
        m_recordingSetup(*recording);
    live::GroupRecording &rec = *recording;
    connect(&rec, &live::GroupRecording::readingTaken, this, [this, &rec](qsizetype m, const live::StampedReading &r) {
        const qsizetype g = rec.gaugeOf(m);
        takeReading(g, r);
        m_tiles[g]->setStored(rec.logger(m).stored());
        if (m_hold && m_hold->isRunning() && m_hold->member(m).isRunning()) {
            const live::LiveHoldTest &t = m_hold->member(m);
            m_tiles[g]->setVerdict(t.judged() == 0
                                       ? tr("保压中……")
                                       : tr("保压中：已降 %1 %2")
                                             .arg(QString::number(t.dropSoFar(), 'f', t.pressureDecimals()), t.unit()));
        }
    });
    connect(&rec, &live::GroupRecording::memberLost, this,
            [this, &rec](qsizetype m) { m_tiles[rec.gaugeOf(m)]->markGap(); });
    connect(&rec, &live::GroupRecording::memberEnded, this,
            [this, &rec](qsizetype m, live::LiveLogger::End how, const QString &message) {
                if (!m_closing && how != live::LiveLogger::End::Stopped)
                    m_tiles[rec.gaugeOf(m)]->setState(message, true);
            });
    connect(&rec, &live::GroupRecording::ended, this, &MultiLiveWindow::recordingEnded);
    m_recording = std::move(recording);
    QString error;
    if (!m_recording->start(request, &error)) {
        m_recording.reset();
        m_dialogs.infoBox(tr("无法开始多表记录。"), error);
        startWatching();
        return;
    }
    for (MultiLiveTile *t : std::as_const(m_tiles)) {
        t->setStored(-1);
        t->setVerdict(QString());
    }
    for (qsizetype m = 0; m < m_recording->memberCount(); ++m)
        m_tiles[m_recording->gaugeOf(m)]->setStored(0);
    m_record->setText(tr("停止记录"));
    m_interval->setEnabled(false);
    m_holdStart->setEnabled(true);
    m_recordStatus->setText(tr("正在记录 %1 台仪表").arg(m_recording->memberCount()));
}

void MultiLiveWindow::recordingEnded()
{
    m_record->setText(tr("开始记录"));
    m_interval->setEnabled(true);
    m_holdStart->setEnabled(false);
    QStringList lines;
    for (const live::GroupMemberOutcome &o : m_recording->outcomes())
        lines << tr("仪表 %1：%2 条读数").arg(o.gauge + 1).arg(o.stored);
    QString status = m_recording->groupRemoved() ? tr("记录已结束：没有读数，未保存")
                                                 : tr("记录已结束（%1）").arg(lines.join(tr("；")));
    if (!m_recording->endError().isEmpty())
        status += tr("（结束时间未能写入数据库：%1）").arg(m_recording->endError());
    m_recordStatus->setText(status);
    if (!m_closing)
        startWatching();
}

void MultiLiveWindow::holdClicked()
{
    if (m_hold && m_hold->isRunning()) {
        m_hold->stop(tr("已手动停止"));
        return;
    }
    if (!m_recording || !m_recording->isRunning())
        return;
    QList<HoldCriterion> criteria;
    if (m_eachOwn->isChecked()) {
        for (qsizetype m = 0; m < m_recording->memberCount(); ++m)
            criteria << m_criteria[1 + m_recording->gaugeOf(m)]->criterion();
    } else {
        criteria << m_criteria[0]->criterion();
    }
    auto hold = std::make_unique<live::GroupHoldTest>(*m_recording);
    connect(hold.get(), &live::GroupHoldTest::memberFinished, this, &MultiLiveWindow::holdMemberFinished);
    connect(hold.get(), &live::GroupHoldTest::finished, this, &MultiLiveWindow::holdFinished);
    QString error;
    if (!hold->start(criteria, m_holdMinutes->value() * 60000.0, m_holdStabilise->value() * 60000.0, &error)) {
        m_dialogs.infoBox(tr("无法开始保压测试。"), error);
        return;
    }
    m_hold = std::move(hold);
    setReportEnabled(false);
    m_groupVerdict->setText(tr("保压测试进行中……"));
    for (qsizetype m = 0; m < m_recording->memberCount(); ++m)
        m_tiles[m_recording->gaugeOf(m)]->setVerdict(tr("保压中……"));
    m_holdStart->setText(tr("停止保压"));
}

void MultiLiveWindow::holdMemberFinished(qsizetype member)
{
    const live::LiveHoldTest &t = m_hold->member(member);
    MultiLiveTile *tile = m_tiles[m_recording->gaugeOf(member)];
    // The verdict and the drop on the tile, every figure in its tooltip.
    const HoldResult &r = t.result();
    if (t.state() == live::LiveHoldTest::State::Aborted) {
        tile->setVerdict(coloured(tr("未完成"), false), tr("保压测试未完成（%1）").arg(t.abortReason()));
    } else if (!r.ok) {
        tile->setVerdict(coloured(tr("无法判定"), false), r.error);
    } else {
        const HoldFigureTexts f = holdFigureTexts(r);
        tile->setVerdict(QStringLiteral("<b>%1</b>&nbsp; %2")
                             .arg(coloured(r.verdictText(), r.passed),
                                  tr("压降 %1 %3（允许 %2 %3）").arg(f.drop, f.allowedDrop, r.unit).toHtmlEscaped()),
                         holdResultHtml(r));
    }
}

void MultiLiveWindow::holdFinished()
{
    m_holdStart->setText(tr("开始保压"));
    m_holdStart->setEnabled(m_recording && m_recording->isRunning());
    const bool passed = m_hold->verdict() == live::GroupHoldTest::Verdict::Passed;
    QString text = coloured(m_hold->summary(), passed);
    for (const QString &e : m_hold->noteErrors())
        text += QStringLiteral("<br>") + coloured(tr("结果未能写入备注：%1").arg(e), false);
    m_groupVerdict->setText(text);
    setReportEnabled(true);
}

void MultiLiveWindow::setReportEnabled(bool on)
{
    m_reportPdf->setEnabled(on);
    m_reportPrint->setEnabled(on);
}

bool MultiLiveWindow::writeReport(const QString &path, QString *error) const
{
    if (!m_recording) {
        if (error)
            *error = tr("还没有多表记录。");
        return false;
    }
    const std::optional<GroupReportInput> input =
        groupReportInput(m_archive.archive(), m_recording->groupId(), holdOutcomeOf(*m_recording, m_hold.get()), error);
    return input && GroupReport(*input).writePdf(path, error);
}

void MultiLiveWindow::saveReportClicked()
{
    FileChoice c;
    c.kind = FileKind::Report;
    c.save = true;
    c.title = tr("保存报告");
    c.nameFilters = {QStringLiteral("PDF (*.pdf)")};
    c.defaultSuffix = QStringLiteral("pdf");
    c.suggestedName = GroupReport::title() + u'_' +
                      FileFolders::downloadFileStem(QString(), wallClockText(QDateTime::currentDateTime())) +
                      QStringLiteral(".pdf");
    c.objectName = QStringLiteral("groupReportDialog");
    const QString path = FileChooser::choose(this, c);
    if (path.isEmpty())
        return;
    QString error;
    if (!writeReport(path, &error))
        QMessageBox::warning(this, tr("提示"), tr("报告保存失败：%1").arg(error));
}

void MultiLiveWindow::printReportClicked()
{
    QString error;
    const std::optional<GroupReportInput> input =
        m_recording ? groupReportInput(m_archive.archive(), m_recording->groupId(),
                                       holdOutcomeOf(*m_recording, m_hold.get()), &error)
                    : std::nullopt;
    if (!input) {
        QMessageBox::warning(this, tr("提示"), tr("无法生成报告：%1").arg(error));
        return;
    }
    if (printOnPaper(this, [&input](QPainter &painter, QPrinter &printer) {
            GroupReport(*input).paint(painter, printer);
        }) == PrintOutcome::NoPrinter)
        QMessageBox::warning(this, tr("提示"), tr("无法开始打印，请检查打印机。"));
}

} // namespace yltx
