/*
 * Tests the encoding and decoding shared by the REST routines. These cover form and query
 * encoding, JSON writing, and the program's own JSON reader checked against the library's. They
 * also cover the nesting limit, strict UTF-8 reading, and choosing a body's character set from its
 * Content-Type. Most decoding cases run the same body through ApiResponse's utf8 and declared
 * paths, and through readClients for nesting. A failure of any kind must surface as a DataError.
 */
#include "core/api_request.h"
#include "core/app_error.h"
#include "core/client_list_reader.h"

#include <QTest>

namespace {

// `depth` containers, each holding the next, the innermost an empty one.
QByteArray nested(int depth, bool objects) {
    // For objects each level is written as a member named "a"; for lists it is a bare bracket.
    const QByteArray open = objects ? R"({"a":)" : "[";
    const QByteArray close = objects ? "}" : "]";
    // The innermost empty container is one of the depth levels, so for example depth 3 with
    // objects gives {"a":{"a":{}}}, and depth 1 gives just {}.
    return open.repeated(depth - 1) + (objects ? "{}" : "[]") + close.repeated(depth - 1);
}

} // namespace

// Encodings and decodings shared by every REST routine.
class TestRequestEncoding : public QObject {
    Q_OBJECT

private slots:
    // Blanks become +, unreserved characters stay as they are, and every other byte of the UTF-8
    // form is percent-encoded, the separators &, =, +, % included.
    void formEncoding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << "abc" << QByteArray("abc");
        QTest::newRow("plus") << "a+b" << QByteArray("a%2Bb");
        QTest::newRow("ampersand and equals") << "a&b=c" << QByteArray("a%26b%3Dc");
        QTest::newRow("percent") << "100%" << QByteArray("100%25");
        QTest::newRow("blanks") << "two words " << QByteArray("two+words+");
        QTest::newRow("unreserved kept") << "a-b_c.d~e" << QByteArray("a-b_c.d~e");
        QTest::newRow("non-ascii as utf-8")
            << QString::fromUtf8("café ü€") << QByteArray("caf%C3%A9+%C3%BC%E2%82%AC");
        QTest::newRow("slash and colon") << "a/b:c?" << QByteArray("a%2Fb%3Ac%3F");
    }
    // Form and query encoding must give identical output for every row.
    void formEncoding() {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(encodeForm({{"name", value}}), "name=" + encoded);
        QCOMPARE(encodeQuery({{"name", value}}), "name=" + encoded);
    }

    void formKeepsFieldOrderAndEncodesNames() {
        // Names are encoded like values, so "a b" becomes a+b, and an empty text still writes
        // "c=".
        QCOMPARE(encodeForm({{"b", "1"}, {"a b", "2"}, {"c", ""}}), QByteArray("b=1&a+b=2&c="));
    }

    void formFieldWithoutValueFails() {
        // A field whose value is default-constructed is refused with a DataError rather than being
        // written, unlike the empty text in the previous test.
        QVERIFY_THROWS_EXCEPTION(DataError, encodeForm({{"thumb", "False"}, {"reason", {}}}));
    }

    // Members keep the order they were inserted in, the double 2.0 stays 2.0 rather than becoming
    // 2, and non-ASCII text is written unescaped.
    void jsonKeepsMemberOrderAndNumberKinds() {
        Json body = Json::object();
        body["frequency"] = 7;
        body["enabled"] = true;
        body["amount"] = 2.0;
        body["name"] = "Zoë";
        QCOMPARE(json::serialize(body),
                 QByteArray(R"({"frequency":7,"enabled":true,"amount":2.0,"name":"Zoë"})"));
    }

    // The program's reader builds the same document as the library's, large objects included.
    void jsonReading_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("nested") << QStringLiteral(
            R"({"b":[1,-2,3.5,"x",null,true,{"c":{}}],"a":{"z":[],"y":[[{}]]},"e":"\u00e9\n"})");
        QTest::newRow("a value alone") << QStringLiteral(" 42 ");
        QTest::newRow("an empty list") << QStringLiteral("[]");
        QTest::newRow("a repeated key") << QStringLiteral(R"({"a":1,"b":2,"a":{"c":3}})");
        // Keys are (i * 7919) % 1000, so i = 0 gives "0" and i = 1 gives "919". The closing
        // members then repeat "0" after a trailing comma, so both readers must agree on which
        // value a repeated key keeps.
        QString large = QStringLiteral("{");
        for (int i = 0; i < 200; ++i)
            large += QStringLiteral(R"("%1":{"id":%1,"n":[%2]},)").arg((i * 7919) % 1000).arg(i);
        QTest::newRow("a large object, keys out of order, some repeated")
            << large + QStringLiteral(R"("17":"last","0":{"id":0}})");
    }
    void jsonReading() {
        QFETCH(QString, text);
        const Json read = json::parse(text);
        // Both trees are compared through their dumps, so the two readers must agree on values,
        // member order and the handling of repeated keys.
        QCOMPARE(QString::fromStdString(read.dump()),
                 QString::fromStdString(Json::parse(text.toStdString()).dump()));
    }

    void malformedJsonIsADataError_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("unclosed") << QStringLiteral(R"({"a":[1,2)");
        QTest::newRow("trailing text") << QStringLiteral("{} x");
        // 1e999 does not fit in a double, so it must be rejected rather than read as infinity.
        QTest::newRow("a number too large") << QStringLiteral("[1e999]");
        QTest::newRow("a bare word") << QStringLiteral("nope");
    }
    void malformedJsonIsADataError() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(DataError, json::parse(text));
    }

    // An answer may nest up to the limit and reads as the library reads it; one level deeper,
    // however deep, it is malformed (and nothing runs out of stack on the way), whichever
    // reader takes it: the tree, the bytes of a response, or the client list's own.
    void nestingPastTheLimitIsMalformed_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read");
        // A document of exactly kMaxDepth levels must still be read, and one level more must fail.
        const int limit = int(json::kMaxDepth);
        QTest::newRow("objects at the limit") << nested(limit, true) << true;
        QTest::newRow("lists at the limit") << nested(limit, false) << true;
        QTest::newRow("objects one past") << nested(limit + 1, true) << false;
        QTest::newRow("lists one past") << nested(limit + 1, false) << false;
        // These 100,000-level inputs must fail with a DataError rather than by exhausting the
        // stack, the unclosed one included.
        QTest::newRow("100,000 objects deep") << nested(100000, true) << false;
        QTest::newRow("100,000 lists deep, unclosed") << QByteArray("[").repeated(100000) << false;
        // The client list adds three levels of its own around a document already at the limit, so
        // the whole text is past the limit.
        QTest::newRow("deep inside a client list")
            << R"({"clients":[{"user_profile_id":)" + nested(limit, true) + "}]}" << false;
    }
    // Either every path accepts the text and builds the same tree, or every path throws a
    // DataError.
    void nestingPastTheLimitIsMalformed() {
        QFETCH(QByteArray, text);
        QFETCH(bool, read);
        const ApiResponse response{200, {{"Content-Type", "application/json"}}, text};
        if (read) {
            const Json tree = json::parse(QString::fromUtf8(text));
            // At the limit, the text also survives a round trip through dump unchanged.
            QCOMPARE(QByteArray::fromStdString(tree.dump()), text);
            QVERIFY(response.declaredJson() == tree);
            QVERIFY(response.utf8Json() == tree);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(DataError, json::parse(QString::fromUtf8(text)));
        QVERIFY_THROWS_EXCEPTION(DataError, response.declaredJson());
        QVERIFY_THROWS_EXCEPTION(DataError, response.utf8Json());
        QVERIFY_THROWS_EXCEPTION(DataError, readClients(QString::fromUtf8(text)));
    }

    // Bytes are read as they are, and malformed UTF-8 inside a text is still malformed.
    void bytesReadAsTheirText_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::newRow("text with accents") << QByteArray("{\"a\":\"caf\xc3\xa9\"}") << true;
        // A leading byte-order mark is accepted on both paths.
        QTest::newRow("a byte-order mark") << QByteArray("\xef\xbb\xbf[1]") << true;
        QTest::newRow("latin-1 byte in a text") << QByteArray("{\"a\":\"caf\xe9\"}") << false;
        QTest::newRow("an encoded surrogate") << QByteArray("{\"a\":\"\xed\xa0\x80\"}") << false;
        // Invalid UTF-8 fails whether it sits inside a string or after the value.
        QTest::newRow("a stray byte outside a text") << QByteArray("[1]\xc3") << false;
    }
    void bytesReadAsTheirText() {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        const ApiResponse response{200, {{"Content-Type", "application/json"}}, body};
        if (read) {
            QVERIFY(response.utf8Json() == json::parse(response.utf8Text()));
            QVERIFY(response.declaredJson() == json::parse(response.declaredText()));
            return;
        }
        QVERIFY_THROWS_EXCEPTION(DataError, response.utf8Json());
        QVERIFY_THROWS_EXCEPTION(DataError, response.declaredJson());
    }

    // Without a charset, JSON is read as UTF-8, while other types and a missing header fall back
    // to Latin-1, as does a charset that is not known.
    void declaredDecoding_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QByteArray utf8 = "caf\xc3\xa9";
        QTest::newRow("json without charset is utf-8")
            << QByteArray("application/json") << utf8 << QString::fromUtf8("café");
        QTest::newRow("html without charset is latin-1")
            << QByteArray("text/html") << utf8 << QString::fromLatin1("caf\xc3\xa9");
        QTest::newRow("no content type is latin-1")
            << QByteArray() << utf8 << QString::fromLatin1("caf\xc3\xa9");
        QTest::newRow("declared utf-8")
            << QByteArray("text/plain; charset=UTF-8") << utf8 << QString::fromUtf8("café");
        QTest::newRow("quoted charset")
            << QByteArray("text/html; charset=\"utf-8\"") << utf8 << QString::fromUtf8("café");
        // A declared charset wins over the JSON default, so the single Latin-1 byte decodes to
        // café.
        QTest::newRow("declared latin-1 on json")
            << QByteArray("application/json; charset=iso-8859-1") << QByteArray("caf\xe9")
            << QString::fromUtf8("café");
        QTest::newRow("unknown charset is latin-1") << QByteArray("text/plain; charset=klingon")
                                                    << utf8 << QString::fromLatin1("caf\xc3\xa9");
    }
    void declaredDecoding() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // Headers start empty, and one is added only when the row has a content type, so the "no
        // content type" row has no header at all.
        ApiResponse response{200, {}, body};
        if (!contentType.isEmpty())
            response.headers.append({"content-type", contentType});
        QCOMPARE(response.declaredText(), text);
    }

    // utf8Text reads UTF-8 whatever the header says and throws on invalid bytes. declaredText
    // throws too once the header selects UTF-8 through application/json.
    void utf8DecodingIgnoresHeadersAndIsStrict() {
        ApiResponse response{200, {{"Content-Type", "text/html"}}, "caf\xc3\xa9"};
        QCOMPARE(response.utf8Text(), QString::fromUtf8("café"));
        response.body = "caf\xe9";
        QVERIFY_THROWS_EXCEPTION(DataError, response.utf8Text());
        response.headers = {{"Content-Type", "application/json"}};
        QVERIFY_THROWS_EXCEPTION(DataError, response.declaredText());
    }
};

QTEST_GUILESS_MAIN(TestRequestEncoding)
#include "test_request_encoding.moc"
