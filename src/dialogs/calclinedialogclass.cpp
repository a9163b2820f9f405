/*
 * Turns a choice of calculation, input lines and constants into a formula over the chart's lines
 * and shows its first results. Control runs down a chain: s_kindChanged sets the visible fields
 * and suggests a name, s_inputsChanged writes formula, unit and decimals, and s_formulaChanged
 * compiles the text and fills the preview. The formula exists in two notations: the fields show
 * the one for m_style, while compiling, checking and spec() use the C form. m_filling mutes the
 * lower slots while code writes several fields, and m_nameTyped stops name suggestions once the
 * user has given a name.
 */
#include "calclinedialogclass.h"

#include "ui/dialogseam.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
// Sizes both the value buffer in s_formulaChanged and the minimum height of the preview label, so
// the two stay in step.
constexpr int kPreviewRows = 5;

// The first line from `from` on whose unit contains one of the texts, else fallback.
int lineWithUnit(const ChartSetup &s, std::initializer_list<const char *> units, int fallback, int from = 0)
{
    // Both ends are clamped, so a negative start or a lineCount beyond the arrays can't index
    // outside them. A start past the last line skips the loop and gives the fallback.
    for (int i = qMax(0, from); i < qBound(0, s.lineCount, kLineCount); ++i) {
        const QString unit = fieldText(s.lineUnit[i], 8);
        // This is a substring match without regard to case, so "C" also finds a unit such as "°C".
        for (const char *u : units)
            if (unit.contains(QString::fromUtf8(u), Qt::CaseInsensitive))
                return i;
    }
    // The fallback comes back as given, even if no such line exists; the caller has to clamp it.
    return fallback;
}
} // namespace

// Builds and fills the widgets first, connects the signals after that, and then runs the slot
// chain once by hand. The dialog keeps the pointer doc, not a copy, so the document must outlive
// it; the remembered lines are copied.
CalcLineDialogClass::CalcLineDialogClass(
    QWidget *parent, const ChartData *doc, NumberStyle style, const QList<CalcLineSpec> &remembered)
    : QDialog(parent)
    , m_doc(doc)
    , m_style(style)
    , m_remembered(remembered)
{
    setWindowIcon(QIcon(QStringLiteral(":/new/prefix1/resources/settings.png")));
    setWindowModality(Qt::WindowModal);

    m_kindLabel = new QLabel(this);
    m_kind = new QComboBox(this);
    m_labelA = new QLabel(this);
    m_lineA = new QComboBox(this);
    m_labelB = new QLabel(this);
    m_lineB = new QComboBox(this);
    m_labelFactor = new QLabel(this);
    m_factor = new QDoubleSpinBox(this);
    m_labelOffset = new QLabel(this);
    m_offset = new QDoubleSpinBox(this);
    m_formulaLabel = new QLabel(this);
    m_formula = new QLineEdit(this);
    m_hint = new QLabel(this);
    m_nameLabel = new QLabel(this);
    m_name = new QComboBox(this);
    m_unitLabel = new QLabel(this);
    m_unit = new QLineEdit(this);
    m_decimalsLabel = new QLabel(this);
    m_decimals = new QSpinBox(this);
    m_previewTitle = new QLabel(this);
    m_preview = new QLabel(this);
    m_buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);

    m_kind->setObjectName(QStringLiteral("comboKind"));
    m_lineA->setObjectName(QStringLiteral("comboLineA"));
    m_lineB->setObjectName(QStringLiteral("comboLineB"));
    m_formula->setObjectName(QStringLiteral("editFormula"));
    m_name->setObjectName(QStringLiteral("comboName"));
    m_unit->setObjectName(QStringLiteral("editUnit"));
    m_decimals->setObjectName(QStringLiteral("spinDecimals"));
    m_preview->setObjectName(QStringLiteral("labelPreview"));

    // Factor and offset follow the number style of the formula field, so a comma user types 0,5 in
    // both places.
    for (QDoubleSpinBox *box : { m_factor, m_offset }) {
        box->setRange(-1.0e6, 1.0e6);
        box->setDecimals(4);
        box->setLocale(m_style == NumberStyle::Comma ? QLocale(QLocale::German) : QLocale::c());
    }
    m_factor->setValue(1.0);
    m_name->setEditable(true);
    // Typed names must not become list entries: s_rememberedChosen uses the entry's index directly
    // as an index into m_remembered.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->lineEdit()->setMaxLength(kCalcNameLength);
    m_unit->setMaxLength(kCalcUnitLength);
    m_decimals->setRange(0, 6);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setStyleSheet(QStringLiteral("color: palette(dark)"));
    // Rich text lets s_formulaChanged colour errors and break rows with markup; text from outside
    // must therefore be escaped before it goes in.
    m_preview->setTextFormat(Qt::RichText);
    m_preview->setMinimumHeight(m_preview->fontMetrics().lineSpacing() * kPreviewRows + 8);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setWordWrap(true);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout;
    grid->addWidget(m_kindLabel, 0, 0);
    grid->addWidget(m_kind, 0, 1, 1, 3);
    grid->addWidget(m_labelA, 1, 0);
    grid->addWidget(m_lineA, 1, 1);
    grid->addWidget(m_labelB, 1, 2);
    grid->addWidget(m_lineB, 1, 3);
    grid->addWidget(m_labelFactor, 2, 0);
    grid->addWidget(m_factor, 2, 1);
    grid->addWidget(m_labelOffset, 2, 2);
    grid->addWidget(m_offset, 2, 3);
    grid->addWidget(m_formulaLabel, 3, 0);
    grid->addWidget(m_formula, 3, 1, 1, 3);
    grid->addWidget(m_hint, 4, 1, 1, 3);
    grid->addWidget(m_nameLabel, 5, 0);
    grid->addWidget(m_name, 5, 1, 1, 3);
    grid->addWidget(m_unitLabel, 6, 0);
    grid->addWidget(m_unit, 6, 1);
    grid->addWidget(m_decimalsLabel, 6, 2);
    grid->addWidget(m_decimals, 6, 3);
    grid->addWidget(m_previewTitle, 7, 0, Qt::AlignTop);
    grid->addWidget(m_preview, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_buttons);

    const ChartSetup &s = m_doc->setup;
    // Lines are added in order without gaps, so a box index equals the line index. The results of
    // lineWithUnit below rely on that.
    for (int i = 0; i < qBound(0, s.lineCount, kLineCount); ++i) {
        m_lineA->addItem(fieldText(s.lineName[i], 32), i);
        m_lineB->addItem(fieldText(s.lineName[i], 32), i);
    }
    m_filling = true;
    // A temperature and the humidity logged beside it (samplings log them in pairs).
    const int t = lineWithUnit(s, { "C" }, 0);
    m_lineA->setCurrentIndex(t);
    m_lineB->setCurrentIndex(
        qMin(m_lineB->count() - 1, lineWithUnit(s, { "%", "rH" }, lineWithUnit(s, { "%", "rH" }, 1), t + 1)));
    for (const CalcLineSpec &r : m_remembered)
        m_name->addItem(r.name);
    // Adding the first entry can make it current; -1 undoes that, so no remembered line looks
    // chosen at the start.
    m_name->setCurrentIndex(-1);
    m_filling = false;

    retranslate();
    // The size hint depends on the label texts, so this has to follow retranslate().
    resize(640, sizeHint().height());

    connect(m_kind, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CalcLineDialogClass::s_kindChanged);
    connect(m_lineA, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CalcLineDialogClass::s_inputsChanged);
    connect(m_lineB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CalcLineDialogClass::s_inputsChanged);
    connect(m_factor, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &CalcLineDialogClass::s_inputsChanged);
    connect(m_offset, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &CalcLineDialogClass::s_inputsChanged);
    connect(m_formula, &QLineEdit::textChanged, this, &CalcLineDialogClass::s_formulaChanged);
    connect(m_unit, &QLineEdit::textChanged, this, &CalcLineDialogClass::s_formulaChanged);
    connect(m_decimals, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &CalcLineDialogClass::s_formulaChanged);
    // activated comes from a user's choice, not from setCurrentIndex, and also when the same entry
    // is picked again, which restores its values.
    connect(
        m_name, QOverload<int>::of(&QComboBox::activated), this, &CalcLineDialogClass::s_rememberedChosen);
    // textEdited fires for typing but not for setEditText, so the dialog's own suggestions don't
    // count as a typed name.
    connect(m_name->lineEdit(), &QLineEdit::textEdited, this, [this] { m_nameTyped = true; });
    connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
        &CalcLineDialogClass::s_okPressed);
    connect(m_buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buttons->button(QDialogButtonBox::Help), &QPushButton::clicked, this,
        &CalcLineDialogClass::s_helpPressed);
    // The first pass through the chain: it hides unused fields, suggests the name and fills
    // formula, unit, decimals and preview.
    s_kindChanged();
}

// Rebuilds the list in the current language. The order of the texts must match enum Kind, since
// the slots read the current index as a Kind.
void CalcLineDialogClass::fillKinds()
{
    // Read before clear(), which resets the index to -1. On the first call the box is empty and -1
    // becomes 0, the dew point.
    const int current = qMax(0, m_kind->currentIndex());
    // Without the blocker, clearing and refilling would run s_kindChanged, and a language change
    // would overwrite a formula the user has edited.
    const QSignalBlocker block(m_kind);
    m_kind->clear();
    m_kind->addItems({ tr("Dew point"), tr("Absolute humidity"), tr("Mixing ratio"), tr("Enthalpy"),
        tr("Difference A \u2212 B"), tr("Scaled a \u00b7 A + b"), tr("Formula") });
    m_kind->setCurrentIndex(current);
}

// Sets the translated texts, at construction and on each language change. It leaves the contents
// of the formula, name and unit fields alone.
void CalcLineDialogClass::retranslate()
{
    setWindowTitle(tr("Add Calculated Line"));
    fillKinds();
    m_kindLabel->setText(tr("Calculation:"));
    m_labelFactor->setText(tr("Factor a:"));
    m_labelOffset->setText(tr("Offset b:"));
    m_formulaLabel->setText(tr("Formula:"));
    m_hint->setText(m_style == NumberStyle::Comma
            ? tr("Lines in square brackets, decimal comma, \";\" between arguments: "
                 "dewpoint([Temp Innen]; [Feuchte Innen]) - 0,5. Functions: dewpoint, abshum, mixratio, "
                 "enthalpy, min, max, abs.")
            : tr("Lines in square brackets, decimal point, \",\" between arguments: "
                 "dewpoint([Temp Innen], [Feuchte Innen]) - 0.5. Functions: dewpoint, abshum, mixratio, "
                 "enthalpy, min, max, abs."));
    m_nameLabel->setText(tr("Name:"));
    m_unitLabel->setText(tr("Unit:"));
    m_decimalsLabel->setText(tr("Decimals:"));
    m_previewTitle->setText(tr("Preview:"));
    updateInputLabels();
}

void CalcLineDialogClass::updateInputLabels()
{
    const int kind = m_kind->currentIndex();
    // Relies on enum order: the kinds up to Enthalpy take temperature and humidity. A new kind
    // with other inputs belongs after it.
    const bool humidity = kind <= Enthalpy;
    m_labelA->setText(humidity ? tr("Temperature:") : tr("Line A:"));
    m_labelB->setText(humidity ? tr("Rel. humidity:") : tr("Line B:"));
}

void CalcLineDialogClass::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// The reference is made from the line's name as shown in the box, not from its index.
QString CalcLineDialogClass::lineRef(const QComboBox *box) const
{
    return calcLineReference(box->currentText());
}

QString CalcLineDialogClass::numberText(double v, int decimals) const
{
    const QLocale locale = m_style == NumberStyle::Comma ? QLocale(QLocale::German) : QLocale::c();
    QLocale plain = locale;
    // German grouping would print 1234.5 as "1.234,5"; without it the preview shows "1234,5", the
    // way a number is typed in a formula.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(v, 'f', decimals);
}

// Tries base, then "base 2", "base 3" and so on until checkCalcName accepts one. The count stops
// at "base 99", which is returned whether or not it is free, so the loop ends in any case.
QString CalcLineDialogClass::freeName(const QString &base) const
{
    QString name = base;
    for (int n = 2; !checkCalcName(m_doc->setup, name, nullptr) && n < 100; ++n)
        name = QStringLiteral("%1 %2").arg(base).arg(n);
    return name;
}

void CalcLineDialogClass::s_kindChanged()
{
    const int kind = m_kind->currentIndex();
    updateInputLabels();
    // Kinds 0 to 4, up to Difference, have a second line; Scaled and Formula don't.
    m_labelB->setVisible(kind <= Difference);
    m_lineB->setVisible(kind <= Difference);
    m_labelA->setVisible(kind != Formula);
    m_lineA->setVisible(kind != Formula);
    for (QWidget *w : { static_cast<QWidget *>(m_labelFactor), static_cast<QWidget *>(m_factor),
             static_cast<QWidget *>(m_labelOffset), static_cast<QWidget *>(m_offset) })
        w->setVisible(kind == Scaled);

    if (!m_nameTyped) {
        // Indexed by Kind, so the order must follow the enum. QT_TR_NOOP only marks the texts for
        // translation; tr() looks them up when a name is needed, in the language then in use.
        static const char *const names[] = { QT_TR_NOOP("Dew point"), QT_TR_NOOP("Abs. humidity"),
            QT_TR_NOOP("Mixing ratio"), QT_TR_NOOP("Enthalpy"), QT_TR_NOOP("Difference"),
            QT_TR_NOOP("Scaled"), QT_TR_NOOP("Formula") };
        m_name->setEditText(freeName(tr(names[qBound(0, kind, int(Formula))])));
    }
    s_inputsChanged();
}

// Writes the formula for the chosen kind in the C form, then converts it for display. A change of
// line, factor or offset thus replaces formula, unit and decimals, including edits made by hand.
void CalcLineDialogClass::s_inputsChanged()
{
    if (m_filling)
        return;
    const int kind = m_kind->currentIndex();
    const QString a = lineRef(m_lineA);
    const QString b = lineRef(m_lineB);
    QString formula; // C form
    switch (kind) {
    case DewPoint:
        // The two-argument arg() fills both places in one pass, so a line name that itself
        // contains "%2" is left intact.
        formula = QStringLiteral("dewpoint(%1, %2)").arg(a, b);
        break;
    case AbsHumidity:
        formula = QStringLiteral("abshum(%1, %2)").arg(a, b);
        break;
    case MixingRatio:
        formula = QStringLiteral("mixratio(%1, %2)").arg(a, b);
        break;
    case Enthalpy:
        formula = QStringLiteral("enthalpy(%1, %2)").arg(a, b);
        break;
    case Difference:
        formula = QStringLiteral("%1 - %2").arg(a, b);
        break;
    case Scaled: {
        // Ten significant digits hold any value the boxes allow: 999999.9999 has exactly ten, and
        // 0.0001 is still written without an exponent.
        const QString f = QString::number(m_factor->value(), 'g', 10);
        // The sign is written as the operator, so factor 1.5 and offset -2 give "1.5 * A - 2",
        // with A's reference in place, rather than "+ -2".
        const QString o = QString::number(std::abs(m_offset->value()), 'g', 10);
        formula = QStringLiteral("%1 * %2 %3 %4").arg(f, a, m_offset->value() < 0 ? "-" : "+", o);
        break;
    }
    default:
        // A free formula starts from what the field shows.
        s_formulaChanged();
        return;
    }
    QString unit;
    int decimals = 1;
    suggestCalcUnit(formula, m_doc->setup, &unit, &decimals);
    // Each setter below would trigger s_formulaChanged with the fields half written; muted here,
    // it runs once at the end with a matching set.
    m_filling = true;
    m_unit->setText(unit);
    m_decimals->setValue(decimals);
    m_formula->setText(calcFormulaFromC(formula, m_style));
    m_filling = false;
    s_formulaChanged();
}

// Converts, compiles and evaluates the formula field and shows either the first values or the
// error. OK stays enabled on an error; s_okPressed does its own check.
void CalcLineDialogClass::s_formulaChanged()
{
    if (m_filling)
        return;
    QString cForm;
    CalcError error;
    CalcFormula formula;
    // The || skips compiling when the conversion fails, so error describes the first step that
    // went wrong.
    if (!calcFormulaToC(m_formula->text(), m_style, &cForm, &error)
        || !formula.compile(cForm, m_doc->setup, &error)) {
        m_preview->setText(
            QStringLiteral("<span style=\"color:#c00000\">%1</span>").arg(error.message.toHtmlEscaped()));
        return;
    }
    double values[kPreviewRows];
    const int n = formula.evaluate(*m_doc, values, kPreviewRows);
    const int64_t *times = formula.times(*m_doc);
    QStringList rows;
    const QString unit = m_unit->text();
    for (int k = 0; k < n; ++k) {
        const QString when
            = QDateTime::fromMSecsSinceEpoch(times[k]).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        // A missing value gets no unit. Otherwise 21.37 with one decimal and unit °C reads "21,4
        // °C" in comma style.
        const QString value = isMissingValue(values[k])
            ? tr("no value")
            : numberText(values[k], m_decimals->value()) + QLatin1Char(' ') + unit;
        // The value carries the unit the user typed, so it is escaped. Non-breaking spaces are
        // needed because rich text collapses ordinary ones.
        rows << QStringLiteral("%1&nbsp;&nbsp;&nbsp;%2").arg(when, value.toHtmlEscaped());
    }
    if (rows.isEmpty())
        rows << tr("The inputs hold no samples.");
    m_preview->setText(rows.join(QStringLiteral("<br>")));
}

// Loads a remembered line as a free formula, whatever kind it was first made with.
void CalcLineDialogClass::s_rememberedChosen(int index)
{
    if (index < 0 || index >= m_remembered.size())
        return;
    const CalcLineSpec &r = m_remembered.at(index);
    // Set before s_kindChanged runs, or that would put a suggested name into the field.
    m_nameTyped = true;
    {
        // Blocked because the index change signals only if the kind differs; the direct call below
        // runs the slot exactly once in both cases.
        const QSignalBlocker block(m_kind);
        m_kind->setCurrentIndex(Formula);
    }
    s_kindChanged();
    // Remembered formulas are in the C form and are converted for the field. The preview waits
    // until formula, unit and decimals are all in place.
    m_filling = true;
    m_formula->setText(calcFormulaFromC(r.formula, m_style));
    m_unit->setText(r.unit);
    m_decimals->setValue(r.decimals);
    m_filling = false;
    m_name->setEditText(r.name);
    s_formulaChanged();
}

// Reads the fields as they are now. A failed conversion is not reported here, so the result is
// meant to be used after OK has accepted it.
CalcLineSpec CalcLineDialogClass::spec() const
{
    CalcLineSpec s;
    s.name = m_name->currentText().trimmed();
    calcFormulaToC(m_formula->text(), m_style, &s.formula, nullptr);
    s.unit = m_unit->text();
    s.decimals = m_decimals->value();
    return s;
}

void CalcLineDialogClass::s_okPressed()
{
    CalcError error;
    QString cForm;
    CalcLineSpec s = spec();
    // Converted again although spec() did so, because here the error is wanted for the message.
    bool ok = calcFormulaToC(m_formula->text(), m_style, &cForm, &error);
    if (ok) {
        s.formula = cForm;
        ok = checkCalcLine(*m_doc, s, &error);
    }
    if (!ok) {
        DialogSeam::critical(this, tr("Error"), error.message);
        // A position of 0 or more puts the cursor at that place in the formula; a negative one
        // leaves the focus where it is.
        if (error.position >= 0) {
            m_formula->setFocus();
            m_formula->setCursorPosition(error.position);
        }
        return;
    }
    accept();
}

void CalcLineDialogClass::s_helpPressed()
{
    // Passes a pointer to the dialog's own member, valid as long as the dialog lives.
    emit m_showHelp(this, &m_helpPage);
}
