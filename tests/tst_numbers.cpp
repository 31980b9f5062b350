// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How texts become numbers and numbers game integers: the scanner, the
// rounding to 16 bits, and the checked arithmetic.

#include "common/numbers.h"

#include <QTest>

#include <cfloat>

// Pins down how text turns into a double, how a double turns into a 16-bit integer or back into
// text, and where 16-bit arithmetic refuses to go on. The slots with a _data partner run once per
// row of its table and fetch the columns by name, so a column name must match in both places.
// Out-of-range numbers meet three answers: ToInt16 returns an empty optional, saturatedInt16 stops
// at the nearest bound, and Int16 throws a RuntimeError. Only plain values are involved, so the
// suite runs without an application object.
class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    // The scanner is expected to take the longest number at the start of the text: blanks, one
    // optional sign, digits with an optional point, then an exponent only if digits follow it. In
    // "3e+x" the exponent has no digits, so the result is 3. Text that yields no number gives 0,
    // never an error.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "7" << 7.0;
        QTest::newRow("trailing letters") << "7b" << 7.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("leading blanks") << "   12" << 12.0;
        QTest::newRow("leading tab") << "\t5" << 5.0;
        QTest::newRow("blank inside ends it") << "1 2" << 1.0;
        QTest::newRow("leading zero") << "011" << 11.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("plus sign") << "+4" << 4.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("two signs") << "--5" << 0.0;
        QTest::newRow("plus then minus") << "+-5" << 0.0;
        QTest::newRow("blank after the sign") << "- 5" << 0.0;
        QTest::newRow("point decimal") << "2.5" << 2.5;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("point last") << "5." << 5.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("comma is not decimal") << "2,5" << 2.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent signed") << "25E-1" << 2.5;
        QTest::newRow("exponent without digits") << "3e" << 3.0;
        QTest::newRow("exponent sign without digits") << "3e+x" << 3.0;
        QTest::newRow("hexadecimal is not read") << "0x1A" << 0.0;
        QTest::newRow("infinity is not read") << "inf" << 0.0;
        QTest::newRow("infinity word") << "Infinity" << 0.0;
        QTest::newRow("nan is not read") << "nan" << 0.0;
        // Overflow stops at the largest finite double rather than infinity, and underflow gives
        // plain 0.
        QTest::newRow("huge saturates finite") << "1e999" << DBL_MAX;
        QTest::newRow("huge negative") << "-1e999" << -DBL_MAX;
        QTest::newRow("tiny is zero") << "1e-999" << 0.0;
        // A digit outside ASCII ends the scan as a letter would: alone it gives 0, and after "2e3"
        // it leaves 2000.
        QTest::newRow("non-ascii digit") << QString::fromUtf8("٣") << 0.0;
        QTest::newRow("non-ascii digit ends it") << QString::fromUtf8("2e3٣") << 2000.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumber(text), value);
    }

    // French writes the decimal sign as a comma. Both the Qt default locale and the C library
    // locale are switched, since a parser could depend on either one.
    void leadingNumberIgnoresLocale()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::French));
        std::setlocale(LC_ALL, "fr_FR.UTF-8");
        QCOMPARE(LeadingNumber("2.5"), 2.5);
        QCOMPARE(LeadingNumber("2,5"), 2.0);
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(saved);
    }

    // The range is judged after rounding, with halves going to the even neighbour. So 32767.5
    // becomes 32768 and fails, while -32768.5 becomes -32768 and fits. In rows that do not
    // convert, the value column is a filler.
    void toInt16_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("value");
        QTest::newRow("half to even down") << 2.5 << true << 2;
        QTest::newRow("half to even up") << 3.5 << true << 4;
        QTest::newRow("negative half") << -2.5 << true << -2;
        QTest::newRow("nearest") << 2.6 << true << 3;
        QTest::newRow("top") << 32767.0 << true << 32767;
        QTest::newRow("top rounds in") << 32767.4 << true << 32767;
        QTest::newRow("above top") << 32767.5 << false << 0;
        QTest::newRow("bottom") << -32768.0 << true << -32768;
        QTest::newRow("bottom rounds in") << -32768.5 << true << -32768;
        QTest::newRow("below bottom") << -32768.6 << false << 0;
        QTest::newRow("huge") << 1e300 << false << 0;
        QTest::newRow("nan") << std::nan("") << false << 0;
    }
    void toInt16()
    {
        QFETCH(double, number);
        QFETCH(bool, converts);
        QFETCH(int, value);
        const std::optional<qint16> result = ToInt16(number);
        QCOMPARE(result.has_value(), converts);
        // An empty optional must not be dereferenced, so the value is read only where the row
        // promises one.
        if (converts)
            QCOMPARE(int(*result), value);
    }

    void saturation_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("value");
        QTest::newRow("inside") << 12.0 << 12;
        QTest::newRow("large") << 99999.0 << 32767;
        QTest::newRow("large negative") << -99999.0 << -32768;
        QTest::newRow("largest double") << DBL_MAX << 32767;
    }
    void saturation()
    {
        QFETCH(double, number);
        QFETCH(int, value);
        QCOMPARE(int(saturatedInt16(number)), value);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 7.0 << "7";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("large whole") << 99999.0 << "99999";
    }
    void numberText()
    {
        QFETCH(double, number);
        QFETCH(QString, text);
        // The leading :: is needed because the slot of the same name hides the free function
        // inside the class.
        QCOMPARE(::numberText(number), text);
        QCOMPARE(LeadingNumber(::numberText(number)), number == 0 ? 0.0 : number);
    }

    // The sums sit on both sides of each limit: 32766 + 1 just fits and 32767 + 1 does not. 200 *
    // 200 is 40000, above 32767, so the product throws as well.
    void checkedArithmetic()
    {
        QCOMPARE((Int16(32766) + Int16(1)).value(), 32767);
        QCOMPARE((Int16(-32767) - Int16(1)).value(), -32768);
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Int16(32767) + Int16(1));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Int16(-32768) - Int16(1));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Int16(200) * Int16(200));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Int16::from(40000));
        QCOMPARE(Int16::from(2.5).value(), 2);
        // The throw itself is already required above; this block only reads which error number it
        // carries.
        try {
            Int16(32767) + Int16(1);
        } catch (const RuntimeError &error) {
            QCOMPARE(error.number(), RuntimeError::Overflow);
        }
    }
};

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
