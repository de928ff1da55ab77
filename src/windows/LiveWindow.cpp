#include "windows/LiveWindow.h"

#include "analysis/Statistics.h"
#include "archive/ReadingSeries.h"
#include "device/DeviceLink.h"
#include "device/PortCatalog.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "live/LiveLogger.h"
#include "live/LiveRecordModel.h"
#include "live/LiveRules.h"
#include "live/ReplyWatch.h"
#include "ui/AppIcons.h"
#include "ui/ExportDialog.h"
#include "ui/Fonts.h"
#include "ui/HoldCriterionInputs.h"
#include "ui/NumberEdit.h"
#include "ui/Tdm.h"
#include "ui/TrendChart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace yltx {

namespace {

// A whole-number box: typed digits within its limits, the arrows, page keys
// and the wheel.
QSpinBox *wholeNumberBox(int min, int max, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setValue(value);
    box->setSingleStep(1);
    box->setGroupSeparatorShown(false);
    return box;
}

// Captions of the conversion edits' unit labels, by unit number (none for 7).
const char *const kConversionLabels[kPressureUnitCount + 1] = {
    nullptr,
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "Pa   帕"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "Torr 托"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "bar  巴"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "psi  磅"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "mbar 毫巴"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "MPa  兆帕"),
    nullptr,
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "mmHg 毫米汞柱"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "mmH2O 毫米水柱"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "inHg  英寸汞柱"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "inH2O 英寸水柱"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "atm   标准大气压"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "lb/ft2 磅每平方英尺"),
    QT_TRANSLATE_NOOP("yltx::LiveWindow", "kg/cm2 公斤每平方厘米"),
};

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

LiveWindow::LiveWindow(Tdm &dm, DeviceLink &link, AppIcons &icons, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_link(link), m_icons(icons), m_reader(link), m_batteryReader(link)
{
    setObjectName(QStringLiteral("fmsskz"));
    setWindowTitle(tr("实时控制"));
    setFont(songti(13));
    // The reader formats with the separator the window's locale uses.
    m_reader.setDecimalPoint(decimalPoint());

    // The precision chosen holds until the gauge gives its range again (a
    // reconnect asks for it): readings then follow the range's pattern.
    connect(&m_link, &DeviceLink::rangeReceived, this, [this] { setChosenFormat(std::nullopt); });

    m_records = new live::LiveRecordModel(this);
    m_records->setDecimalPoint(decimalPoint());

    auto *top = new QVBoxLayout(this);
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("readingArea"));
    buildReadingArea(area);
    top->addWidget(area);

    auto *middle = new QHBoxLayout;
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC"));
    m_pages->addTab(buildSettingsPage(), tr("功能操作"));
    m_pages->addTab(buildRecordPage(), tr("实时记录"));
    m_pages->addTab(buildTrendPage(), tr("实时曲线"));
    m_pages->setCurrentIndex(0);
    middle->addWidget(m_pages, 1);
    middle->addWidget(buildConversionColumn());
    top->addLayout(middle, 1);

    auto *foot = new QHBoxLayout;
    // What became of the last settings line: sent, and confirmed when the gauge says so.
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    foot->addWidget(m_statusLine, 1);
    m_bluetoothOffButton = button("RzBitBtn2", tr("关闭蓝牙\r\n并退出"), this);
    m_bluetoothOffButton->setMinimumHeight(44);
    connect(m_bluetoothOffButton, &QPushButton::clicked, this, &LiveWindow::bluetoothOffClicked);
    m_closeButton = button("RzBitBtn1", tr("退出"), this);
    m_closeButton->setIcon(m_icons.icon(AppIcons::kExit));
    m_closeButton->setMinimumHeight(44);
    connect(m_closeButton, &QPushButton::clicked, this, &LiveWindow::closeClicked);
    foot->addWidget(m_bluetoothOffButton);
    foot->addWidget(m_closeButton);
    top->addLayout(foot);

    connect(&m_reader, &live::LiveReader::readFinished, this, &LiveWindow::readFinished);
    connect(&m_batteryReader, &live::LiveReader::batteryFinished, this, &LiveWindow::batteryFinished);
    m_bluetoothWatch = new live::ReplyWatch(m_link, this);
    connect(m_bluetoothWatch, &live::ReplyWatch::confirmed, this, &QWidget::close);
    connect(m_bluetoothWatch, &live::ReplyWatch::unanswered, this, &QWidget::close);

    m_replyWatch = new live::ReplyWatch(m_link, this);
    connect(m_replyWatch, &live::ReplyWatch::confirmed, this,
            [this] { m_statusLine->setText(m_sentText + tr("，仪表已确认")); });
    connect(m_replyWatch, &live::ReplyWatch::unanswered, this,
            [this] { m_statusLine->setText(m_sentText + tr("，仪表未确认")); });

    // The clock boxes follow the computer's clock until the user edits one.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    m_clockTimer->setInterval(kClockFollowMs);
    connect(m_clockTimer, &QTimer::timeout, this, &LiveWindow::showComputerClock);

    setUpFactors();
}

LiveWindow::~LiveWindow() = default;

QChar LiveWindow::decimalPoint() const
{
    const QString p = locale().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

void LiveWindow::buildReadingArea(QWidget *area)
{
    auto *g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    const QFont big = songti(28, true);

    g->addWidget(label("RzLabel1", tr("压力"), area), 0, 0);
    m_pressureEdit = new QLineEdit(area);
    m_pressureEdit->setObjectName(QStringLiteral("RzEdit1"));
    m_pressureEdit->setFont(big);
    m_pressureEdit->setReadOnly(true); // the gauge's reading, not an input
    connect(m_pressureEdit, &QLineEdit::textChanged, this, &LiveWindow::readingChanged);
    g->addWidget(m_pressureEdit, 0, 1, 1, 2);
    m_pressureUnit = label("ldw", QString(), area);
    m_pressureUnit->setMinimumWidth(40);
    g->addWidget(m_pressureUnit, 0, 3);

    m_signalLabel = label("RzLabel2", tr("电信号"), area);
    g->addWidget(m_signalLabel, 0, 4);
    m_signalEdit = new QLineEdit(area);
    m_signalEdit->setObjectName(QStringLiteral("RzEdit3"));
    m_signalEdit->setFont(big);
    connect(m_signalEdit, &QLineEdit::textChanged, this, &LiveWindow::readingChanged);
    g->addWidget(m_signalEdit, 0, 5, 1, 2);
    m_signalUnit = label("Label20", QString(), area);
    m_signalUnit->setMinimumWidth(40);
    g->addWidget(m_signalUnit, 0, 7);

    g->addWidget(label("Label28", tr("精度"), area), 1, 0);
    m_precisionBox = new QComboBox(area);
    m_precisionBox->setObjectName(QStringLiteral("CJD"));
    m_precisionBox->setEditable(false);
    m_precisionBox->addItems({QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"),
                              QStringLiteral("0.0000"), QStringLiteral("0.00000")});
    connect(m_precisionBox, &QComboBox::currentIndexChanged, this, &LiveWindow::precisionChanged);
    g->addWidget(m_precisionBox, 1, 1);
    m_zeroButton = button("bjl4", tr("压力校零"), area);
    connect(m_zeroButton, &QPushButton::clicked, this, &LiveWindow::zeroClicked);
    g->addWidget(m_zeroButton, 1, 2);

    m_continuousButton = button("RzBitBtn4", tr("连续读取"), area);
    connect(m_continuousButton, &QPushButton::clicked, this, &LiveWindow::continuousClicked);
    g->addWidget(m_continuousButton, 2, 0, 1, 2);
    m_readButton = button("RzBitBtn9", tr("单次读取"), area);
    connect(m_readButton, &QPushButton::clicked, this, &LiveWindow::readClicked);
    g->addWidget(m_readButton, 2, 2);
    m_recordSwitch = new QCheckBox(tr("开启记录功能"), area);
    m_recordSwitch->setObjectName(QStringLiteral("RzCheckBox1"));
    m_recordSwitch->setChecked(false);
    connect(m_recordSwitch, &QCheckBox::toggled, this, &LiveWindow::recordSwitchClicked);
    g->addWidget(m_recordSwitch, 2, 4, 1, 2);
    m_exportRecordsButton = button("RzBitBtn10", tr("导出记录"), area);
    m_exportRecordsButton->setIcon(m_icons.icon(AppIcons::kExcel));
    connect(m_exportRecordsButton, &QPushButton::clicked, this, &LiveWindow::exportRecordsClicked);
    g->addWidget(m_exportRecordsButton, 2, 6);

    // Recording into the archive: its switch, interval and progress, and what
    // the connection is doing (said here, never in a box that stops the reading).
    m_recordToArchive = new QCheckBox(tr("记录到数据库"), area);
    m_recordToArchive->setObjectName(QStringLiteral("recordToArchive"));
    connect(m_recordToArchive, &QCheckBox::toggled, this, &LiveWindow::recordToArchiveToggled);
    g->addWidget(m_recordToArchive, 3, 0, 1, 2);
    m_recordInterval = new QComboBox(area);
    m_recordInterval->setObjectName(QStringLiteral("recordInterval"));
    for (const int ms : recordIntervalsMs()) {
        const QString text = ms < 1000    ? tr("%1 毫秒").arg(ms)
                             : ms < 60000 ? tr("%1 秒").arg(ms / 1000)
                                          : tr("%1 分钟").arg(ms / 60000);
        m_recordInterval->addItem(tr("每 ") + text, ms);
    }
    m_recordInterval->setCurrentIndex(1); // every second
    g->addWidget(m_recordInterval, 3, 2);
    m_recordStatus = label("recordStatus", QString(), area);
    g->addWidget(m_recordStatus, 3, 3, 1, 2);
    m_linkStatus = label("linkStatus", QString(), area);
    m_linkStatus->setWordWrap(true);
    g->addWidget(m_linkStatus, 3, 5, 1, 3);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(1000);
    connect(m_statusTimer, &QTimer::timeout, this, &LiveWindow::updateRecordStatus);
    connect(m_statusTimer, &QTimer::timeout, this, &LiveWindow::updateHold);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);
}

QWidget *LiveWindow::buildSettingsPage()
{
    // Every 设定 and 读取 button in one column, right of the widest row (the clock).
    constexpr int kButtonColumn = 13;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *g = new QGridLayout(page);

    // Battery.
    auto *label1 = label("Label1", tr("电池："), page);
    m_batteryLabel = label("ldc", QString(), page);
    auto *b3 = button("RzBitBtn3", tr("读取"), page);
    connect(b3, &QPushButton::clicked, this, &LiveWindow::batteryClicked);
    g->addWidget(label1, 0, 0);
    g->addWidget(m_batteryLabel, 0, 1, 1, 3);
    g->addWidget(b3, 0, kButtonColumn);

    // Power-off, filter, backlight.
    auto spin = [&](int n, int min, int max, int value) {
        auto *s = wholeNumberBox(min, max, value, page);
        s->setObjectName(QStringLiteral("RzSpinEdit%1").arg(n));
        m_spin[std::size_t(n)] = s;
        return s;
    };
    auto *label3 = label("Label3", tr("自动关机："), page);
    auto *s7 = spin(7, live::kPowerOffMin, live::kPowerOffMax, 0);
    auto *label12 = label("Label12", tr("分"), page);
    auto *b5 = button("RzBitBtn5", tr("设定"), page);
    connect(b5, &QPushButton::clicked, this, &LiveWindow::setPowerOffClicked);
    g->addWidget(label3, 1, 0);
    g->addWidget(s7, 1, 1, 1, 2);
    g->addWidget(label12, 1, 3);
    g->addWidget(b5, 1, kButtonColumn);

    auto *label4 = label("Label4", tr("滤波："), page);
    m_filterBox = new QComboBox(page);
    m_filterBox->setObjectName(QStringLiteral("RzComboBox1"));
    m_filterBox->setEditable(true);
    m_filterBox->setInsertPolicy(QComboBox::NoInsert);
    m_filterBox->addItems(live::filterChoices());
    m_filterBox->setCurrentText(QStringLiteral("0"));
    auto *b7 = button("RzBitBtn7", tr("设定"), page);
    connect(b7, &QPushButton::clicked, this, &LiveWindow::setFilterClicked);
    g->addWidget(label4, 2, 0);
    g->addWidget(m_filterBox, 2, 1, 1, 2);
    g->addWidget(b7, 2, kButtonColumn);

    auto *label5 = label("Label5", tr("关闭背光："), page);
    auto *s8 = spin(8, live::kBacklightMin, live::kBacklightMax, 1);
    auto *label13 = label("Label13", tr("秒"), page);
    auto *b8 = button("RzBitBtn8", tr("设定"), page);
    connect(b8, &QPushButton::clicked, this, &LiveWindow::setBacklightClicked);
    g->addWidget(label5, 3, 0);
    g->addWidget(s8, 3, 1, 1, 2);
    g->addWidget(label13, 3, 3);
    g->addWidget(b8, 3, kButtonColumn);

    m_ordinaryOnly = {label1, b3, label3, s7, label12, b5, label4, m_filterBox, b7, label5, s8, label13, b8};

    // Clock: six boxes, each followed by its unit.
    g->addWidget(label("Label2", tr("时间："), page), 4, 0);
    static constexpr int kMin[6] = {0, 1, 0, 0, 0, 0};
    static constexpr int kMax[6] = {99, 12, 31, 23, 59, 59};
    static const char *const kUnits[6] = {QT_TR_NOOP("年"), QT_TR_NOOP("月"), QT_TR_NOOP("日"),
                                          QT_TR_NOOP("时"), QT_TR_NOOP("分"), QT_TR_NOOP("秒")};
    for (int i = 0; i < 6; ++i) {
        g->addWidget(spin(i + 1, kMin[i], kMax[i], kMin[i]), 4, 1 + 2 * i);
        auto *u = new QLabel(tr(kUnits[i]), page);
        u->setObjectName(QStringLiteral("clockUnit%1").arg(i + 1));
        g->addWidget(u, 4, 2 + 2 * i);
    }
    auto *b6 = button("RzBitBtn6", tr("设定"), page);
    connect(b6, &QPushButton::clicked, this, &LiveWindow::setClockClicked);
    g->addWidget(b6, 4, kButtonColumn);
    for (int i = 1; i <= 6; ++i)
        connect(m_spin[std::size_t(i)], &QSpinBox::valueChanged, this, &LiveWindow::clockEdited);
    // Sends the computer's time as it is at the click.
    auto *sync = button("RzBitBtn11", tr("同步电脑时间"), page);
    connect(sync, &QPushButton::clicked, this, &LiveWindow::syncClockClicked);
    g->addWidget(sync, 5, 1, 1, 6, Qt::AlignLeft);
    g->setRowStretch(6, 1);
    return page;
}

QWidget *LiveWindow::buildRecordPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(page);
    m_recordGrid = new QTableView(page);
    m_recordGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_recordGrid->setModel(m_records);
    m_recordGrid->verticalHeader()->hide();
    m_recordGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recordGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recordGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fields are number, unit, pressure, signal, signalUnit, time; the grid shows the time after
    // the number, then the pressure before its unit.
    m_recordGrid->horizontalHeader()->moveSection(live::LiveRecordModel::kSj, 1);
    m_recordGrid->horizontalHeader()->moveSection(live::LiveRecordModel::kTime, 1);
    m_recordGrid->setColumnWidth(live::LiveRecordModel::kTime, 70);
    m_recordGrid->setColumnWidth(live::LiveRecordModel::kXh, 43);
    m_recordGrid->setColumnWidth(live::LiveRecordModel::kSj, 110);
    m_recordGrid->setColumnWidth(live::LiveRecordModel::kDw, 51);
    connect(m_recordGrid, &QTableView::clicked, this, &LiveWindow::recordGridClicked);
    v->addWidget(m_recordGrid);

    m_recordMenu = new QMenu(this);
    m_recordMenu->setObjectName(QStringLiteral("PopupMenu2"));
    m_exportAction = m_recordMenu->addAction(tr("导出"));
    m_exportAction->setObjectName(QStringLiteral("N1"));
    connect(m_exportAction, &QAction::triggered, this, &LiveWindow::exportRecordsClicked);
    m_recordGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_recordGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_recordMenu->popup(m_recordGrid->viewport()->mapToGlobal(pos)); });

    m_exportDialog = createExportDialog(this);
    return page;
}

QWidget *LiveWindow::buildConversionColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("conversionColumn"));
    auto *g = new QGridLayout(column);
    g->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        if (n == kUnitKpa)
            continue;
        auto *e = new NumberEdit(column);
        e->setObjectName(QStringLiteral("RzNumericEdit%1").arg(n));
        e->setReadOnly(true);
        e->setMinimumWidth(130);
        m_conv[std::size_t(n)] = e;
        auto *l = new QLabel(tr(kConversionLabels[n]), column);
        l->setObjectName(QStringLiteral("convLabel%1").arg(n));
        g->addWidget(e, row, 0);
        g->addWidget(l, row, 1);
        ++row;
    }
    return column;
}

NumberEdit *LiveWindow::conversionEdit(int n) const
{
    return n >= 1 && n <= kPressureUnitCount ? m_conv[std::size_t(n)] : nullptr;
}

void LiveWindow::setUpFactors()
{
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        m_inFactors[std::size_t(n)] = pressureFactor(n);
        m_outFactors[std::size_t(n)] = pressureFactor(n);
    }
}

void LiveWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        firstShow();
}

void LiveWindow::firstShow()
{
    m_clockFollows = true;
    showComputerClock();
    m_clockTimer->start();

    {
        const QSignalBlocker block(m_precisionBox);
        m_precisionBox->setCurrentIndex(m_precisionBox->findText(m_link.state().valueFormat));
    }

    const bool signal = m_link.state().signalModel;
    m_signalLabel->setVisible(signal);
    m_signalEdit->setVisible(signal);
    m_signalUnit->setVisible(signal);
    m_recordGrid->setColumnHidden(live::LiveRecordModel::kDxh, !signal);
    m_recordGrid->setColumnHidden(live::LiveRecordModel::kDw1, !signal);
    for (QWidget *w : std::as_const(m_ordinaryOnly))
        w->setVisible(!signal);
    m_bluetoothOffButton->setVisible(!signal);
}

void LiveWindow::portWriteFailed()
{
    QMessageBox box(QMessageBox::Critical, windowTitle(), tr("写串口失败，请检查串口连接。"), QMessageBox::NoButton,
                    this);
    box.setObjectName(QStringLiteral("portError"));
    box.addButton(tr("确定"), QMessageBox::AcceptRole);
    box.exec();
}

void LiveWindow::readClicked()
{
    // A read is never started while another one waits (the schedule's
    // included: continuous reading is reading) or its error box is open: the
    // click is skipped, and requests never interleave.
    if (m_reader.isBusy() || m_logger || (m_readError && m_readError->isVisible())) {
        ++m_skipped;
        return;
    }
    m_reader.startRead();
}

void LiveWindow::readFinished(const live::LiveReader::Read &r)
{
    if (r.answer == live::LiveReader::Answer::WriteFailed) {
        showReadError("portError", tr("写串口失败，请检查串口连接。"));
        return;
    }
    if (r.answer != live::LiveReader::Answer::Replied) {
        // No answer: nothing the device state still holds is shown as a reading.
        showNoAnswer();
        return;
    }
    if (!r.reading.shown.ok) {
        showReadError("readError", tr("读数“%1”不是有效的数值。").arg(r.reading.shown.failedText));
        return;
    }
    takeReading(r.reading);
}

void LiveWindow::takeReading(const live::StampedReading &r)
{
    if (m_noAnswerShown)
        setLinkStatus(QString(), false);
    showReading(r.shown);
    addToTrend(r);
}

void LiveWindow::showReadError(const char *name, const QString &text)
{
    // Not waited for: the window goes on, and no read starts while it is open.
    auto *box = new QMessageBox(QMessageBox::Critical, windowTitle(), text, QMessageBox::NoButton, this);
    box->setObjectName(QString::fromLatin1(name));
    box->addButton(tr("确定"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    m_readError = box;
    box->show();
}

void LiveWindow::showNoAnswer()
{
    // "--" in place of a reading (the conversion column, which follows the
    // edit's text, keeps what it showed: "--" is no number).
    const QString none = QStringLiteral("--");
    m_pressureEdit->setText(none);
    if (m_link.state().signalModel)
        m_signalEdit->setText(none);
    setLinkStatus(tr("仪表无应答（端口 %1）").arg(m_link.portName()), true);
    m_noAnswerShown = true; // the next reading takes the word back
}

void LiveWindow::showReading(const live::LiveReading &r)
{
    // An edit set to the text it already shows does not change.
    if (m_pressureEdit->text() != r.pressureText)
        m_pressureEdit->setText(r.pressureText);
    if (m_signalEdit->text() != r.signalText)
        m_signalEdit->setText(r.signalText);
    m_signalUnit->setText(r.signalUnit);
    m_pressureUnit->setText(r.unit);

    if (m_records->isOpen()) {
        live::LiveRecord rec;
        rec.number = m_nextRecordNumber++;
        rec.pressure = m_pressureEdit->text();
        rec.unit = m_pressureUnit->text();
        rec.signal = m_signalEdit->text();
        rec.signalUnit = m_signalUnit->text();
        rec.time = QDateTime::currentDateTime();
        m_records->append(rec);
        m_recordGrid->setCurrentIndex(m_records->index(m_records->rowCount() - 1, live::LiveRecordModel::kXh));
    }
}

void LiveWindow::continuousClicked()
{
    if (m_logger) {
        stopSchedule();
        m_continuousButton->setText(tr("连续读取"));
        return;
    }
    // The schedule reads now: a single read still waiting has its reply taken by it.
    m_reader.cancel();
    startSchedule(live::kContinuousIntervalMs, 1);
    m_continuousButton->setText(tr("关闭读取"));
}

live::LiveLogger &LiveWindow::startSchedule(int intervalMs, int storeEvery)
{
    m_logger = std::make_unique<live::LiveLogger>(m_link);
    m_logger->setIntervalMs(intervalMs);
    m_logger->setStoreEvery(storeEvery);
    m_logger->setDecimalPoint(decimalPoint());
    m_logger->setValueFormat(m_chosenFormat);
    m_logger->setRecording(m_recording.get());
    if (m_loggerSetup)
        m_loggerSetup(*m_logger);
    live::LiveLogger *logger = m_logger.get();
    connect(logger, &live::LiveLogger::readingTaken, this, &LiveWindow::onLoggedReading);
    connect(logger, &live::LiveLogger::readUnanswered, this, [this](live::LiveReader::Answer answer) {
        // Without a recording the window says so, as for a single read. A
        // port that is gone is the reconnect's.
        if (!m_recording &&
            (answer == live::LiveReader::Answer::NoReply || answer == live::LiveReader::Answer::EchoOnly))
            showNoAnswer();
    });
    connect(logger, &live::LiveLogger::readingInvalid, this, [this](const QString &text) {
        if (m_recording)
            return; // not stored, and the recording goes on
        // No read goes out while the box is open.
        m_logger->setHeld(true);
        showReadError("readError", tr("读数“%1”不是有效的数值。").arg(text));
        connect(m_readError, &QDialog::finished, this, [this] {
            if (m_logger)
                m_logger->setHeld(false);
        });
    });
    connect(logger, &live::LiveLogger::connectionLost, this, [this] {
        // The system's reason (English) is in the trace; the user is told in the program's words.
        m_trend.markGap();
        setLinkStatus(tr("与仪表的连接中断，每 %1 秒重试……").arg(Reconnector::kRetryMs / 1000), true);
    });
    connect(logger, &live::LiveLogger::reconnected, this, [this](qint64 gapMs) {
        setLinkStatus(tr("已重新连接，中断了 %1 秒").arg(double(gapMs) / 1000.0, 0, 'f', 1), false);
    });
    connect(logger, &live::LiveLogger::ended, this, &LiveWindow::scheduleEnded);
    // The adapter's serial number is looked up as the CLI's logger does.
    logger->start();
    return *logger;
}

void LiveWindow::scheduleEnded(live::LiveLogger::End how, const QString &message)
{
    if (how == live::LiveLogger::End::Stopped)
        return;
    const QString other =
        how == live::LiveLogger::End::OtherGauge
            ? otherGaugeText(m_logger->otherModel(), m_logger->otherRange(), m_logger->reconnector().watchedRange())
            : QString();
    if (!m_recording) {
        stopSchedule();
        m_continuousButton->setText(tr("连续读取"));
        setLinkStatus(other + tr("，连续读取已停止"), true);
        return;
    }
    const QString why = how == live::LiveLogger::End::OtherGauge ? other : tr("数据库无法保存读数（%1）").arg(message);
    // Not from inside the logger's own signal: it goes there.
    QTimer::singleShot(0, this, [this, why] { stopRecording(why + tr("，记录已结束")); });
}

void LiveWindow::stopSchedule()
{
    if (!m_logger)
        return;
    m_logger->disconnect(this);
    m_logger->stop();
    // It may be the one whose signal is being handled: it goes from the event loop.
    m_logger.release()->deleteLater();
}

void LiveWindow::readingChanged()
{
    fillConversions(m_pressureEdit->text());
}

void LiveWindow::fillConversions(const QString &text)
{
    const std::optional<live::Conversions> c =
        live::convertShownPressure(text, m_link.state().rangeScale, decimalPoint());
    if (!c)
        return;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        if (n != kUnitKpa)
            m_conv[std::size_t(n)]->setValue((*c)[std::size_t(n)]);
    }
}

void LiveWindow::precisionChanged()
{
    setChosenFormat(m_precisionBox->currentText());
}

void LiveWindow::setChosenFormat(const std::optional<QString> &format)
{
    m_chosenFormat = format;
    m_reader.setValueFormat(format);
    if (m_logger)
        m_logger->setValueFormat(format);
}

void LiveWindow::zeroClicked()
{
    if (!m_dm.confirmBox(tr("确定将当前压力校零吗？")))
        return;
    sendSetting(tr("压力校零"), QStringLiteral("WZERO"), protocol::kZero);
}

bool LiveWindow::sendSetting(const QString &what, const QString &command, const QByteArray &line)
{
    const QString before = m_statusLine->text();
    m_sentText = tr("已发送：") + what;
    m_statusLine->setText(m_sentText);
    // Not waited for: the gauge's acknowledgement is told when it comes.
    if (m_replyWatch->send(line, command))
        return true;
    m_statusLine->setText(before);
    portWriteFailed();
    return false;
}

void LiveWindow::showComputerClock()
{
    if (!m_clockFollows)
        return;
    // All six clock parts from one reading of the computer's clock.
    const std::array<int, 6> now = live::clockParts(QDateTime::currentDateTime());
    m_clockUpdating = true;
    for (int i = 0; i < 6; ++i)
        m_spin[std::size_t(i + 1)]->setValue(now[std::size_t(i)]);
    m_clockUpdating = false;
}

void LiveWindow::clockEdited()
{
    // A change the clock made itself is not the user's.
    if (m_clockUpdating)
        return;
    m_clockFollows = false;
    m_clockTimer->stop();
}

void LiveWindow::sendClock(const QString &value)
{
    sendSetting(tr("时间 ") + live::clockText(value), QString::fromLatin1(protocol::kSetClock),
                live::clockCommand(value));
}

void LiveWindow::syncClockClicked()
{
    // One reading of the clock at the click; the boxes follow it again.
    const QString value = live::clockValue(QDateTime::currentDateTime());
    m_clockFollows = true;
    showComputerClock();
    m_clockTimer->start();
    sendClock(value);
}

void LiveWindow::closeClicked()
{
    close();
}

void LiveWindow::batteryClicked()
{
    m_batteryReader.startBattery();
}

void LiveWindow::batteryFinished(const live::LiveReader::Battery &battery)
{
    if (battery.answer == live::LiveReader::Answer::WriteFailed) {
        showReadError("portError", tr("写串口失败，请检查串口连接。"));
        return;
    }
    if (battery.answer != live::LiveReader::Answer::Replied) {
        // Not the text of an earlier reply: this one did not come.
        m_batteryLabel->setText(QStringLiteral("--"));
        setLinkStatus(tr("仪表无应答（端口 %1）").arg(m_link.portName()), true);
        m_noAnswerShown = true;
        return;
    }
    m_batteryLabel->setText(battery.text);
}

void LiveWindow::setClockClicked()
{
    // Boxes that still follow the clock send the time of the click.
    showComputerClock();
    QStringList parts;
    for (int n = 1; n <= 6; ++n)
        parts << QString::number(m_spin[std::size_t(n)]->value());
    sendClock(live::clockValue(parts));
}

void LiveWindow::setPowerOffClicked()
{
    const int minutes = m_spin[7]->value();
    sendSetting(tr("自动关机 %1 分").arg(minutes), QString::fromLatin1(protocol::kSetPowerOff),
                live::powerOffCommand(minutes));
}

void LiveWindow::setFilterClicked()
{
    const QString text = m_filterBox->currentText();
    sendSetting(tr("滤波 %1").arg(text), QString::fromLatin1(protocol::kSetFilter), live::filterCommand(text));
}

void LiveWindow::setBacklightClicked()
{
    const int seconds = m_spin[8]->value();
    sendSetting(tr("关闭背光 %1 秒").arg(seconds), QString::fromLatin1(protocol::kSetBacklight),
                live::backlightCommand(seconds));
}

void LiveWindow::bluetoothOffClicked()
{
    if (!m_recording)
        stopSchedule(); // the gauge is about to go
    m_continuousButton->setText(tr("连续读取"));
    // The gauge's acknowledgement is waited for (up to the reply deadline)
    // before the window goes; its Bluetooth may drop the link right after.
    if (!m_bluetoothWatch->send(protocol::kBluetoothOff, QStringLiteral("BLUE")))
        portWriteFailed();
}

void LiveWindow::recordSwitchClicked()
{
    m_nextRecordNumber = 1;
    if (m_recordSwitch->isChecked())
        m_records->open();
    else
        m_records->close();
}

void LiveWindow::recordGridClicked()
{
    if (m_records->rowCount() == 0)
        return;
    const QModelIndex current = m_recordGrid->currentIndex();
    if (!current.isValid())
        return;
    fillConversions(m_records->data(m_records->index(current.row(), live::LiveRecordModel::kSj)).toString());
}

void LiveWindow::exportRecordsClicked()
{
    m_dm.exportGrid(m_recordGrid, m_exportDialog);
}

const QList<int> &LiveWindow::recordIntervalsMs()
{
    static const QList<int> kIntervals{600, 1000, 2000, 5000, 10000, 30000, 60000, 300000, 600000};
    return kIntervals;
}

QWidget *LiveWindow::buildTrendPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    m_trendSpan = new QComboBox(page);
    m_trendSpan->setObjectName(QStringLiteral("trendSpan"));
    m_trendSpan->addItem(tr("最近 1 分钟"), qint64(60000));
    m_trendSpan->addItem(tr("最近 10 分钟"), qint64(600000));
    m_trendSpan->addItem(tr("最近 1 小时"), qint64(3600000));
    m_trendSpan->addItem(tr("全部"), qint64(0));
    connect(m_trendSpan, &QComboBox::currentIndexChanged, this, &LiveWindow::refreshTrend);
    m_trendPause = button("trendPause", tr("暂停曲线"), page);
    connect(m_trendPause, &QPushButton::clicked, this, [this] {
        // Only the view stops; the reading and the recording go on.
        m_trendPaused = !m_trendPaused;
        m_trendPause->setText(m_trendPaused ? tr("继续曲线") : tr("暂停曲线"));
        if (!m_trendPaused)
            refreshTrend();
    });
    m_trendValues = label("trendValues", QString(), page);
    bar->addWidget(m_trendSpan);
    bar->addWidget(m_trendPause);
    bar->addWidget(m_trendValues, 1);
    v->addLayout(bar);
    m_trendChart = new TrendChart(page);
    v->addWidget(m_trendChart, 1);
    v->addWidget(buildHoldBox(page));
    return page;
}

QGroupBox *LiveWindow::buildHoldBox(QWidget *parent)
{
    auto *box = new QGroupBox(tr("保压测试"), parent);
    box->setObjectName(QStringLiteral("liveHold"));
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(6, 4, 6, 4);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    m_holdCriterion = new HoldCriterionInputs(form, box);
    m_holdCriterion->setPresetFile(&m_dm.ini);
    const auto minutesBox = [&](const char *name, double value) {
        auto *b = new QDoubleSpinBox(box);
        b->setObjectName(QLatin1String(name));
        b->setRange(0, 7 * 24 * 60);
        b->setDecimals(2);
        b->setValue(value);
        b->setSuffix(tr(" 分钟"));
        return b;
    };
    auto *times = new QHBoxLayout;
    m_holdMinutes = minutesBox("holdMinutes", 30);
    m_holdStabilise = minutesBox("holdStabilise", 0);
    times->addWidget(m_holdMinutes, 1);
    times->addWidget(new QLabel(tr("稳定时间"), box));
    times->addWidget(m_holdStabilise, 1);
    form->addRow(tr("时长"), times);
    h->addLayout(form, 3);

    auto *right = new QVBoxLayout;
    m_holdStart = button("holdStart", tr("开始保压"), box);
    m_holdStart->setToolTip(tr("在正在进行的记录上开始保压测试（先打开“记录到数据库”）"));
    m_holdStart->setEnabled(false);
    connect(m_holdStart, &QPushButton::clicked, this, &LiveWindow::holdStartClicked);
    m_holdProgress = label("holdProgress", QString(), box);
    m_holdOutcome = label("holdOutcome", QString(), box);
    m_holdOutcome->setWordWrap(true);
    m_holdOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(m_holdStart, 0, Qt::AlignLeft);
    right->addWidget(m_holdProgress);
    right->addWidget(m_holdOutcome, 1);
    h->addLayout(right, 2);
    return box;
}

void LiveWindow::holdStartClicked()
{
    if (m_holdTest.isRunning()) {
        endHold(tr("已手动停止"));
        return;
    }
    if (!m_recording || !m_recording->isOpen())
        return;
    QString error;
    const double now = wallClockMs(QDateTime::currentDateTime());
    if (!m_holdTest.start(m_holdCriterion->criterion(), now, m_holdMinutes->value() * 60000.0,
                          m_holdStabilise->value() * 60000.0, &error)) {
        m_holdProgress->setText(error);
        return;
    }
    m_holdStart->setText(tr("停止保压"));
    m_holdOutcome->clear();
    updateHold();
}

void LiveWindow::updateHold()
{
    if (!m_holdTest.isRunning())
        return;
    const double now = wallClockMs(QDateTime::currentDateTime());
    if (m_holdTest.finishIfDue(now)) {
        endHold(QString());
        return;
    }
    const QString unit = m_holdTest.unit();
    const qint64 left = (m_holdTest.remainingMs(now) + 999) / 1000;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(left / 3600, 2, 10, QLatin1Char('0'))
                              .arg(left / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(left % 60, 2, 10, QLatin1Char('0'));
    const double p0 = m_holdTest.startPressure();
    if (!hasValue(p0)) {
        m_holdProgress->setText(tr("稳定中……  剩余 %1").arg(clock));
        return;
    }
    m_holdProgress->setText(tr("起始压力 %1 %3    已降 %2 %3    剩余 %4")
                                .arg(formatFigure(p0), formatFigure(m_holdTest.dropSoFar()), unit, clock));
}

void LiveWindow::endHold(const QString &abortReason)
{
    if (m_holdTest.isRunning() && !abortReason.isEmpty())
        m_holdTest.abort(abortReason);
    m_holdStart->setText(tr("开始保压"));
    if (m_holdTest.state() == live::LiveHoldTest::State::Finished) {
        const HoldResult &r = m_holdTest.result();
        m_holdProgress->setText(r.ok ? tr("保压结束：%1").arg(r.verdictText()) : tr("保压结束，无法判定"));
        m_holdOutcome->setText(holdResultHtml(r));
    } else {
        m_holdProgress->setText(tr("保压测试未完成（%1）").arg(m_holdTest.abortReason()));
        m_holdOutcome->clear();
    }
    // The recording carries the outcome in its note (and the note's history).
    QString error;
    if (m_recording && !m_recording->appendToNote(m_holdTest.summary(), &error))
        m_holdOutcome->setText(m_holdOutcome->text() + QStringLiteral("<br><span style='color:#c00000'>") +
                               tr("结果未能写入记录的备注：%1").arg(error).toHtmlEscaped() + QStringLiteral("</span>"));
}

void LiveWindow::addToTrend(const live::StampedReading &r)
{
    double signal = std::numeric_limits<double>::quiet_NaN();
    if (r.signal)
        signal = live::parseDecimal(r.shown.signalText).value_or(signal);
    m_trend.add(r.time.toMSecsSinceEpoch(), r.value, signal);
    const QChar point = decimalPoint();
    const QString format = live::shownFormat(m_link.state(), m_chosenFormat);
    const QString unit = live::pressureUnitText(m_link.state().rangeScale);
    m_trendValues->setText(tr("当前 %1 %4    最小 %2 %4    最大 %3 %4")
                               .arg(live::formatWithPattern(m_trend.last(), format, point),
                                    live::formatWithPattern(m_trend.min(), format, point),
                                    live::formatWithPattern(m_trend.max(), format, point), unit));
    if (!m_trendPaused)
        refreshTrend();
}

void LiveWindow::refreshTrend()
{
    if (m_trendPaused || m_trend.isEmpty())
        return;
    const qint64 span = m_trendSpan->currentData().toLongLong();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = span > 0 ? now - span : m_trend.firstTime();
    // About one point per pixel column is all a line can show.
    const int columns = std::max(100, m_trendChart->width());
    m_trendChart->setPoints(m_trend.view(span, now, columns), from, now,
                            live::pressureUnitText(m_link.state().rangeScale), m_link.state().signalUnit);
}

void LiveWindow::setLinkStatus(const QString &text, bool alarm)
{
    m_noAnswerShown = false;
    m_linkStatus->setText(text);
    m_linkStatus->setStyleSheet(alarm ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

bool LiveWindow::askRecordingDetails(RecordingDetails &details)
{
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("recordDetails"));
    ask.setWindowTitle(tr("记录到数据库"));
    auto *form = new QFormLayout(&ask);
    form->addRow(new QLabel(tr("以下各项可不填。"), &ask));
    const auto edit = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(&ask);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, e);
        return e;
    };
    QLineEdit *site = edit("site", tr("地点"));
    QLineEdit *op = edit("operator", tr("操作员"));
    QLineEdit *note = edit("note", tr("备注"));
    auto *buttons = new QDialogButtonBox(&ask);
    buttons->addButton(tr("开始记录"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    form->addRow(buttons);
    if (ask.exec() != QDialog::Accepted)
        return false;
    details.notes.site = site->text().trimmed();
    details.notes.operatorName = op->text().trimmed();
    details.notes.note = note->text().trimmed();
    return true;
}

void LiveWindow::recordToArchiveToggled(bool on)
{
    if (!on) {
        if (m_logger)
            stopRecording(tr("记录已结束"));
        return;
    }
    if (m_logger)
        return;
    RecordingDetails details;
    // The model, the range the gauge gave and the port, as any download keeps them.
    details.source = sourceFromLink(m_link, DownloadKind::Live);
    details.intervalMs = m_recordInterval->currentData().toInt();
    const auto undo = [this] {
        const QSignalBlocker block(m_recordToArchive);
        m_recordToArchive->setChecked(false);
    };
    if (!askRecordingDetails(details)) {
        undo();
        return;
    }
    startRecording(details);
    if (!m_logger)
        undo();
}

void LiveWindow::startRecording(const RecordingDetails &details)
{
    auto recording = std::make_unique<LiveRecording>(m_dm.archive);
    QString error;
    if (!recording->begin(details, QDateTime::currentDateTime(), &error)) {
        m_dm.infoBox(tr("无法在数据库中开始记录，请检查数据库文件。"), error);
        return;
    }
    // The window's own continuous reading gives way: the recording reads.
    if (m_logger)
        continuousClicked();
    m_reader.cancel();
    m_continuousButton->setEnabled(false);
    m_readButton->setEnabled(false);
    m_recordInterval->setEnabled(false);

    m_recording = std::move(recording);
    m_recordingId = m_recording->downloadId();
    setLinkStatus(QString(), false);
    // Shown at least every second; stored at the chosen interval.
    const int interval = details.intervalMs;
    const int readEvery = std::min(interval, 1000);
    startSchedule(readEvery, interval / readEvery);
    m_statusTimer->start();
    m_holdStart->setEnabled(true);
    updateRecordStatus();
}

void LiveWindow::stopRecording(const QString &status)
{
    if (!m_logger || !m_recording)
        return;
    m_statusTimer->stop();
    m_logger->disconnect(this);
    m_logger->stop();
    updateRecordStatus();
    // A hold test due by now gets its verdict; one still running ends with the recording.
    updateHold();
    if (m_holdTest.isRunning())
        endHold(tr("记录已结束"));
    m_holdStart->setEnabled(false);
    QString endError;
    const bool endStored = m_recording->end(&endError);
    bool alarm = !status.startsWith(tr("记录已结束"));
    QString summary = m_recording->removed() ? tr("%1：没有读数，未保存").arg(status)
                                             : tr("%1：共 %2 条读数").arg(status).arg(m_recording->stored());
    if (m_recording->downloadGone()) {
        // Nothing of it is kept: no count, no end time to speak of.
        summary = tr("这次记录已在本程序或另一个程序中被删除，记录已停止，读数均未保留");
        alarm = true;
    } else if (!endStored) {
        summary += tr("（结束时间未能写入数据库：%1）").arg(endError);
        alarm = true;
    }
    setLinkStatus(summary, alarm);
    stopSchedule();
    m_recording.reset();
    m_continuousButton->setEnabled(true);
    m_readButton->setEnabled(true);
    m_recordInterval->setEnabled(true);
    const QSignalBlocker block(m_recordToArchive);
    m_recordToArchive->setChecked(false);
}

void LiveWindow::onLoggedReading(const live::StampedReading &r)
{
    takeReading(r);
    if (!m_recording)
        return;
    updateRecordStatus();
    // The hold test judges what the recording stores, as the archive will show it.
    if (r.stored && m_holdTest.isRunning()) {
        m_holdTest.add(wallClockMs(r.time), r.value, r.shown.unit);
        if (!m_holdTest.isRunning())
            endHold(QString());
        else
            updateHold();
    }
}

void LiveWindow::updateRecordStatus()
{
    if (!m_logger)
        return;
    const qint64 s = m_logger->elapsedMs() / 1000;
    m_recordStatus->setText(tr("已记录 %1:%2:%3，%4 条")
                                .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(s % 60, 2, 10, QLatin1Char('0'))
                                .arg(m_logger->stored()));
}

QString LiveWindow::otherGaugeText(const QString &model, const QString &range, const QString &rangeBefore) const
{
    if (range.isEmpty())
        return tr("端口上换了另一台仪表（%1）").arg(model);
    return tr("端口上换了另一台仪表（同为 %1，但量程 %2 与原来的 %3 不同）").arg(model, range, rangeBefore);
}

bool LiveWindow::keepsConnection() const
{
    return m_logger != nullptr;
}

void LiveWindow::done(int result)
{
    // Closing the window ends its recording cleanly and leaves the port as it is.
    stopRecording(tr("记录已结束"));
    stopSchedule();
    QDialog::done(result);
}

} // namespace yltx
