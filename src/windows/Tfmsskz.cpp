#include "windows/Tfmsskz.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "live/LiveRecordModel.h"
#include "live/LiveRules.h"
#include "live/ReplyWatch.h"
#include "ui/TExportDialog.h"
#include "ui/TFonts.h"
#include "ui/TNumEdit.h"
#include "ui/Tdm.h"
#include "ui/Tfmico.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace yltx {

namespace {

// A whole-number box: typed digits within its limits, the arrows, page keys
// and the wheel.
QSpinBox *wholeNumberBox(int min, int max, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    // The range comes before the value, because setValue clamps to the limits in force.
    box->setRange(min, max);
    box->setValue(value);
    box->setSingleStep(1);
    box->setGroupSeparatorShown(false);
    return box;
}

// Captions of the conversion edits' unit labels, by unit number (none for 7).
const char *const kConversionLabels[kPressureUnitCount + 1] = {
    nullptr,
    "Pa   帕",
    "Torr 托",
    "bar  巴",
    "psi  磅",
    "mbar 毫巴",
    "MPa  兆帕",
    nullptr,
    "mmHg 毫米汞柱",
    "mmH2O 毫米水柱",
    "inHg  英寸汞柱",
    "inH2O 英寸水柱",
    "atm   标准大气压",
    "lb/ft2 磅每平方英尺",
    "kg/cm2 公斤每平方厘米",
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
    // Inside a dialog push buttons are auto-default, and Enter in an edit could then press one of
    // them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfmsskz::Tfmsskz(Tdm &dm, DeviceLink &link, Tfmico &icons, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_link(link), m_icons(icons),
      m_reader(
          link, [&dm](int ms) { dm.Pause(ms); }, QLatin1Char('.'))
{
    setObjectName(QStringLiteral("fmsskz"));
    setWindowTitle(QStringLiteral("实时控制"));
    setFont(songti(13));
    // The reader formats with the separator the window's locale uses.
    m_reader.setDecimalPoint(decimalPoint());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(live::kContinuousIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &Tfmsskz::Timer1Timer);

    rm = new live::LiveRecordModel(this);
    rm->setDecimalPoint(decimalPoint());

    auto *top = new QVBoxLayout(this);
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("readingArea"));
    buildReadingArea(area);
    top->addWidget(area);

    auto *middle = new QHBoxLayout;
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->addTab(buildSettingsPage(), QStringLiteral("功能操作"));
    PC->addTab(buildRecordPage(), QStringLiteral("实时记录"));
    PC->setCurrentIndex(0);
    middle->addWidget(PC, 1);
    middle->addWidget(buildConversionColumn());
    top->addLayout(middle, 1);

    auto *foot = new QHBoxLayout;
    // What became of the last settings line: sent, and confirmed when the gauge says so.
    statusLine = new QLabel(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    foot->addWidget(statusLine, 1);
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("关闭蓝牙\r\n并退出"), this);
    RzBitBtn2->setMinimumHeight(44);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn2Click);
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("退出"), this);
    RzBitBtn1->setIcon(m_icons.icon(Tfmico::kExit));
    RzBitBtn1->setMinimumHeight(44);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn1Click);
    foot->addWidget(RzBitBtn2);
    foot->addWidget(RzBitBtn1);
    top->addLayout(foot);

    m_replyWatch = new live::ReplyWatch(m_link, this);
    connect(m_replyWatch, &live::ReplyWatch::confirmed, this,
            [this] { statusLine->setText(m_sentText + QStringLiteral("，仪表已确认")); });

    // The clock boxes follow the computer's clock until the user edits one.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    m_clockTimer->setInterval(kClockFollowMs);
    connect(m_clockTimer, &QTimer::timeout, this, &Tfmsskz::showComputerClock);

    FormCreate();
}

// Defined here, where the types owned by m_keeper and m_logger are complete.
Tfmsskz::~Tfmsskz() = default;

QChar Tfmsskz::decimalPoint() const
{
    // Qt gives the separator as a string; its first character is used, or a point if it is empty.
    const QString p = locale().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

void Tfmsskz::buildReadingArea(QWidget *area)
{
    auto *g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    const QFont big = songti(28, true);

    g->addWidget(label("RzLabel1", QStringLiteral("压力"), area), 0, 0);
    RzEdit1 = new QLineEdit(area);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setFont(big);
    RzEdit1->setReadOnly(true); // the gauge's reading, not an input
    connect(RzEdit1, &QLineEdit::textChanged, this, &Tfmsskz::RzEdit1Change);
    g->addWidget(RzEdit1, 0, 1, 1, 2);
    ldw = label("ldw", QString(), area);
    ldw->setMinimumWidth(40);
    g->addWidget(ldw, 0, 3);

    RzLabel2 = label("RzLabel2", QStringLiteral("电信号"), area);
    g->addWidget(RzLabel2, 0, 4);
    RzEdit3 = new QLineEdit(area);
    RzEdit3->setObjectName(QStringLiteral("RzEdit3"));
    RzEdit3->setFont(big);
    connect(RzEdit3, &QLineEdit::textChanged, this, &Tfmsskz::RzEdit1Change);
    g->addWidget(RzEdit3, 0, 5, 1, 2);
    Label20 = label("Label20", QString(), area);
    Label20->setMinimumWidth(40);
    g->addWidget(Label20, 0, 7);

    g->addWidget(label("Label28", QStringLiteral("精度"), area), 1, 0);
    CJD = new QComboBox(area);
    CJD->setObjectName(QStringLiteral("CJD"));
    CJD->setEditable(false);
    CJD->addItems({QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"), QStringLiteral("0.0000"),
                   QStringLiteral("0.00000")});
    connect(CJD, &QComboBox::currentIndexChanged, this, &Tfmsskz::CJDChange);
    g->addWidget(CJD, 1, 1);
    bjl4 = button("bjl4", QStringLiteral("压力校零"), area);
    connect(bjl4, &QPushButton::clicked, this, &Tfmsskz::bjl4Click);
    g->addWidget(bjl4, 1, 2);

    RzBitBtn4 = button("RzBitBtn4", QStringLiteral("连续读取"), area);
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn4Click);
    g->addWidget(RzBitBtn4, 2, 0, 1, 2);
    RzBitBtn9 = button("RzBitBtn9", QStringLiteral("单次读取"), area);
    connect(RzBitBtn9, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn9Click);
    g->addWidget(RzBitBtn9, 2, 2);
    RzCheckBox1 = new QCheckBox(QStringLiteral("开启记录功能"), area);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzCheckBox1->setChecked(false);
    connect(RzCheckBox1, &QCheckBox::toggled, this, &Tfmsskz::RzCheckBox1Click);
    g->addWidget(RzCheckBox1, 2, 4, 1, 2);
    RzBitBtn10 = button("RzBitBtn10", QStringLiteral("导出记录"), area);
    RzBitBtn10->setIcon(m_icons.icon(Tfmico::kExcel));
    connect(RzBitBtn10, &QPushButton::clicked, this, &Tfmsskz::N1Click);
    g->addWidget(RzBitBtn10, 2, 6);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);
}

QWidget *Tfmsskz::buildSettingsPage()
{
    // Every 设定 and 读取 button in one column, right of the widest row (the clock).
    constexpr int kButtonColumn = 13;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *g = new QGridLayout(page);

    // Battery.
    auto *label1 = label("Label1", QStringLiteral("电池："), page);
    ldc = label("ldc", QString(), page);
    auto *b3 = button("RzBitBtn3", QStringLiteral("读取"), page);
    connect(b3, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn3Click);
    g->addWidget(label1, 0, 0);
    g->addWidget(ldc, 0, 1, 1, 3);
    g->addWidget(b3, 0, kButtonColumn);

    // Power-off, filter, backlight.
    auto spin = [&](int n, int min, int max, int value) {
        auto *s = wholeNumberBox(min, max, value, page);
        s->setObjectName(QStringLiteral("RzSpinEdit%1").arg(n));
        m_spin[std::size_t(n)] = s;
        return s;
    };
    auto *label3 = label("Label3", QStringLiteral("自动关机："), page);
    auto *s7 = spin(7, live::kPowerOffMin, live::kPowerOffMax, 0);
    auto *label12 = label("Label12", QStringLiteral("分"), page);
    auto *b5 = button("RzBitBtn5", QStringLiteral("设定"), page);
    connect(b5, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn5Click);
    g->addWidget(label3, 1, 0);
    g->addWidget(s7, 1, 1, 1, 2);
    g->addWidget(label12, 1, 3);
    g->addWidget(b5, 1, kButtonColumn);

    auto *label4 = label("Label4", QStringLiteral("滤波："), page);
    RzComboBox1 = new QComboBox(page);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    RzComboBox1->addItems(live::filterChoices());
    RzComboBox1->setCurrentText(QStringLiteral("0"));
    auto *b7 = button("RzBitBtn7", QStringLiteral("设定"), page);
    connect(b7, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn7Click);
    g->addWidget(label4, 2, 0);
    g->addWidget(RzComboBox1, 2, 1, 1, 2);
    g->addWidget(b7, 2, kButtonColumn);

    auto *label5 = label("Label5", QStringLiteral("关闭背光："), page);
    auto *s8 = spin(8, live::kBacklightMin, live::kBacklightMax, 1);
    auto *label13 = label("Label13", QStringLiteral("秒"), page);
    auto *b8 = button("RzBitBtn8", QStringLiteral("设定"), page);
    connect(b8, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn8Click);
    g->addWidget(label5, 3, 0);
    g->addWidget(s8, 3, 1, 1, 2);
    g->addWidget(label13, 3, 3);
    g->addWidget(b8, 3, kButtonColumn);

    m_ordinaryOnly = {label1, b3, label3, s7, label12, b5, label4, RzComboBox1, b7, label5, s8, label13, b8};

    // Clock: six boxes, each followed by its unit.
    g->addWidget(label("Label2", QStringLiteral("时间："), page), 4, 0);
    static constexpr int kMin[6] = {0, 1, 0, 0, 0, 0};
    static constexpr int kMax[6] = {99, 12, 31, 23, 59, 59};
    static const char *const kUnits[6] = {"年", "月", "日", "时", "分", "秒"};
    for (int i = 0; i < 6; ++i) {
        g->addWidget(spin(i + 1, kMin[i], kMax[i], kMin[i]), 4, 1 + 2 * i);
        auto *u = new QLabel(QString::fromUtf8(kUnits[i]), page);
        u->setObjectName(QStringLiteral("clockUnit%1").arg(i + 1));
        g->addWidget(u, 4, 2 + 2 * i);
    }
    auto *b6 = button("RzBitBtn6", QStringLiteral("设定"), page);
    connect(b6, &QPushButton::clicked, this, &Tfmsskz::RzBitBtn6Click);
    g->addWidget(b6, 4, kButtonColumn);
    for (int i = 1; i <= 6; ++i)
        connect(m_spin[std::size_t(i)], &QSpinBox::valueChanged, this, &Tfmsskz::clockEdited);
    // Sends the computer's time as it is at the click.
    auto *sync = button("RzBitBtn11", QStringLiteral("同步电脑时间"), page);
    connect(sync, &QPushButton::clicked, this, &Tfmsskz::syncClockClick);
    g->addWidget(sync, 5, 1, 1, 6, Qt::AlignLeft);
    g->setRowStretch(6, 1);
    return page;
}

QWidget *Tfmsskz::buildRecordPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(page);
    DBGridEh1 = new QTableView(page);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(rm);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fields are xh, dw, sj, dxh, dw1, time; the grid shows the time after
    // the number, then the pressure before its unit.
    DBGridEh1->horizontalHeader()->moveSection(live::LiveRecordModel::kSj, 1);
    DBGridEh1->horizontalHeader()->moveSection(live::LiveRecordModel::kTime, 1);
    DBGridEh1->setColumnWidth(live::LiveRecordModel::kTime, 70);
    DBGridEh1->setColumnWidth(live::LiveRecordModel::kXh, 43);
    DBGridEh1->setColumnWidth(live::LiveRecordModel::kSj, 110);
    DBGridEh1->setColumnWidth(live::LiveRecordModel::kDw, 51);
    connect(DBGridEh1, &QTableView::clicked, this, &Tfmsskz::DBGridEh1CellClick);
    v->addWidget(DBGridEh1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N1 = PopupMenu2->addAction(QStringLiteral("导出"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &Tfmsskz::N1Click);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(DBGridEh1->viewport()->mapToGlobal(pos)); });

    SaveDialog1 = createExportDialog(this);
    return page;
}

QWidget *Tfmsskz::buildConversionColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("conversionColumn"));
    auto *g = new QGridLayout(column);
    g->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        if (n == kUnitKpa)
            continue;
        auto *e = new TNumEdit(column);
        e->setObjectName(QStringLiteral("RzNumericEdit%1").arg(n));
        e->setReadOnly(true);
        e->setMinimumWidth(130);
        m_conv[std::size_t(n)] = e;
        auto *l = new QLabel(QString::fromUtf8(kConversionLabels[n]), column);
        l->setObjectName(QStringLiteral("convLabel%1").arg(n));
        g->addWidget(e, row, 0);
        g->addWidget(l, row, 1);
        ++row;
    }
    return column;
}

TNumEdit *Tfmsskz::conversionEdit(int n) const
{
    // A number outside 1 to kPressureUnitCount gives a null pointer, which the caller has to
    // expect.
    return n >= 1 && n <= kPressureUnitCount ? m_conv[std::size_t(n)] : nullptr;
}

void Tfmsskz::FormCreate()
{
    // Unit numbers start at 1, so slot 0 is not filled.
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        in_factors[std::size_t(n)] = pressureFactor(n);
        out_factors[std::size_t(n)] = pressureFactor(n);
    }
}

void Tfmsskz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Running FormShow for them would overwrite a clock the user is editing.
    if (!event->spontaneous())
        FormShow();
}

void Tfmsskz::FormShow()
{
    // Set before the call below, which does nothing while the boxes do not follow the clock. The
    // direct call fills them at once instead of at the first timer tick.
    m_clockFollows = true;
    showComputerClock();
    m_clockTimer->start();

    {
        // Without the blocker, showing the format would run CJDChange and write it back. An
        // unlisted format gives index -1, and the state's format would then be replaced by an
        // empty text.
        const QSignalBlocker block(CJD);
        CJD->setCurrentIndex(CJD->findText(m_link.state().value_format));
    }

    // One flag switches the window between two kinds of gauge: the signal fields and grid columns
    // for one, m_ordinaryOnly and the Bluetooth button for the other. Columns are hidden by field
    // number, so the reordering in buildRecordPage does not matter.
    const bool signal = m_link.state().signal_model;
    RzLabel2->setVisible(signal);
    RzEdit3->setVisible(signal);
    Label20->setVisible(signal);
    DBGridEh1->setColumnHidden(live::LiveRecordModel::kDxh, !signal);
    DBGridEh1->setColumnHidden(live::LiveRecordModel::kDw1, !signal);
    for (QWidget *w : std::as_const(m_ordinaryOnly))
        w->setVisible(!signal);
    RzBitBtn2->setVisible(!signal);
}

void Tfmsskz::portWriteFailed()
{
    QMessageBox box(QMessageBox::Critical, windowTitle(), QStringLiteral("写串口失败，请检查串口连接。"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("portError"));
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

void Tfmsskz::RzBitBtn9Click()
{
    if (m_readBusy) {
        ++m_skipped;
        return;
    }
    m_readBusy = true;
    const auto done = qScopeGuard([this] { m_readBusy = false; });

    const std::optional<live::LiveReading> r = m_reader.read();
    if (!r) {
        portWriteFailed();
        return;
    }
    if (!r->ok) {
        QMessageBox box(QMessageBox::Critical, windowTitle(),
                        QStringLiteral("读数“%1”不是有效的数值。").arg(r->failedText), QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("readError"));
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        return;
    }
    // An edit set to the text it already shows does not change.
    if (RzEdit1->text() != r->pressureText)
        RzEdit1->setText(r->pressureText);
    if (RzEdit3->text() != r->signalText)
        RzEdit3->setText(r->signalText);
    Label20->setText(r->signalUnit);
    ldw->setText(r->unit);

    if (rm->isOpen()) {
        live::LiveRecord rec;
        rec.xh = record_no++;
        rec.sj = RzEdit1->text();
        rec.dw = ldw->text();
        rec.dxh = RzEdit3->text();
        rec.dw1 = Label20->text();
        rec.time = QDateTime::currentDateTime();
        rm->append(rec);
        DBGridEh1->setCurrentIndex(rm->index(rm->rowCount() - 1, live::LiveRecordModel::kXh));
    }
}

void Tfmsskz::RzBitBtn4Click()
{
    if (RzBitBtn4->text() == QStringLiteral("连续读取")) {
        Timer1->start();
        RzBitBtn4->setText(QStringLiteral("关闭读取"));
    } else {
        Timer1->stop();
        RzBitBtn4->setText(QStringLiteral("连续读取"));
    }
}

void Tfmsskz::Timer1Timer()
{
    RzBitBtn9Click();
}

void Tfmsskz::RzEdit1Change()
{
    FillConversions(RzEdit1->text());
}

void Tfmsskz::FillConversions(const QString &text)
{
    const std::optional<live::Conversions> c =
        live::convertShownPressure(text, m_link.state().range_scale, decimalPoint());
    // If the text cannot be converted, the edits keep their previous values.
    if (!c)
        return;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        if (n != kUnitKpa)
            m_conv[std::size_t(n)]->setValue((*c)[std::size_t(n)]);
    }
}

void Tfmsskz::CJDChange()
{
    // The format lives in the device state, where addToTrend picks it up with the next reading.
    m_link.state().value_format = CJD->currentText();
}

void Tfmsskz::bjl4Click()
{
    if (!m_dm.ConfirmBox(QStringLiteral("确定将当前压力校零吗？")))
        return;
    sendSetting(QStringLiteral("压力校零"), QStringLiteral("WZERO"), [this] { return m_reader.zero(); });
}

bool Tfmsskz::sendSetting(const QString &what, const QString &command, const std::function<bool()> &send)
{
    const QString before = statusLine->text();
    m_sentText = QStringLiteral("已发送：") + what;
    statusLine->setText(m_sentText);
    // Watched from before the write: the reply may be read during the wait.
    m_replyWatch->watch(command);
    if (send())
        return true;
    m_replyWatch->cancel();
    statusLine->setText(before);
    portWriteFailed();
    return false;
}

void Tfmsskz::showComputerClock()
{
    if (!m_clockFollows)
        return;
    // All six clock parts from one reading of the computer's clock.
    const std::array<int, 6> now = live::clockParts(QDateTime::currentDateTime());
    // setValue emits valueChanged, which runs clockEdited; the flag keeps that from looking like
    // an edit by the user and ending the following.
    m_clockUpdating = true;
    // The parts count from 0 and the boxes from 1, so now[0], the year, goes into m_spin[1].
    for (int i = 0; i < 6; ++i)
        m_spin[std::size_t(i + 1)]->setValue(now[std::size_t(i)]);
    m_clockUpdating = false;
}

void Tfmsskz::clockEdited()
{
    // A change the clock made itself is not the user's.
    if (m_clockUpdating)
        return;
    // From here the boxes keep the user's values until the window is shown again or 同步电脑时间 is
    // clicked.
    m_clockFollows = false;
    m_clockTimer->stop();
}

void Tfmsskz::sendClock(const QString &value)
{
    sendSetting(QStringLiteral("时间 ") + live::clockText(value), QString::fromLatin1(protocol::kSetClock),
                [&] { return m_reader.setClock(value); });
}

void Tfmsskz::syncClockClick()
{
    // One reading of the clock at the click; the boxes follow it again.
    const QString value = live::clockValue(QDateTime::currentDateTime());
    // Following is switched on before the boxes are filled, because showComputerClock returns at
    // once without it.
    m_clockFollows = true;
    showComputerClock();
    m_clockTimer->start();
    sendClock(value);
}

void Tfmsskz::RzBitBtn1Click()
{
    // The timer stops first, so no new read begins during closing. close() then leads through
    // QDialog to done(), which ends a recording.
    Timer1->stop();
    close();
}

void Tfmsskz::RzBitBtn3Click()
{
    const std::optional<QString> battery = m_reader.readBattery();
    if (!battery) {
        portWriteFailed();
        return;
    }
    ldc->setText(*battery);
}

void Tfmsskz::RzBitBtn6Click()
{
    // Boxes that still follow the clock send the time of the click.
    showComputerClock();
    QStringList parts;
    // Year to second, in box order and without leading zeros: March goes in as 3, not 03.
    for (int n = 1; n <= 6; ++n)
        parts << QString::number(m_spin[std::size_t(n)]->value());
    sendClock(live::clockValue(parts));
}

void Tfmsskz::RzBitBtn5Click()
{
    const int minutes = m_spin[7]->value();
    sendSetting(QStringLiteral("自动关机 %1 分").arg(minutes), QString::fromLatin1(protocol::kSetPowerOff),
                [&] { return m_reader.setPowerOff(minutes); });
}

void Tfmsskz::RzBitBtn7Click()
{
    const QString text = RzComboBox1->currentText();
    sendSetting(QStringLiteral("滤波 %1").arg(text), QString::fromLatin1(protocol::kSetFilter),
                [&] { return m_reader.setFilter(text); });
}

void Tfmsskz::RzBitBtn8Click()
{
    const int seconds = m_spin[8]->value();
    sendSetting(QStringLiteral("关闭背光 %1 秒").arg(seconds), QString::fromLatin1(protocol::kSetBacklight),
                [&] { return m_reader.setBacklight(seconds); });
}

void Tfmsskz::RzBitBtn2Click()
{
    // Timed reads end before the command goes out. If the write fails, the window stays open after
    // the message.
    Timer1->stop();
    if (!m_reader.bluetoothOff()) {
        portWriteFailed();
        return;
    }
    close();
}

void Tfmsskz::RzCheckBox1Click()
{
    // Numbering restarts at 1 whether the list is switched on or off.
    record_no = 1;
    if (RzCheckBox1->isChecked())
        rm->open();
    else
        rm->close();
}

void Tfmsskz::DBGridEh1CellClick()
{
    if (rm->rowCount() == 0)
        return;
    const QModelIndex current = DBGridEh1->currentIndex();
    if (!current.isValid())
        return;
    // Only the conversion column changes; the large fields keep the live reading. The next reading
    // whose text differs replaces these values again.
    FillConversions(rm->data(rm->index(current.row(), live::LiveRecordModel::kSj)).toString());
}

void Tfmsskz::N1Click()
{
    m_dm.ExportGrid(DBGridEh1, SaveDialog1);
}

} // namespace yltx
