/*
 * Tests the update check. OutletContext::checkVersion posts a SOAP request carrying the
 * application name and the program's own file version to the configured address. It reports
 * current only when the returned code is exactly "OK", and it throws with a readable reason on
 * connection, HTTP, SOAP-fault or parse failures. One local SoapTestServer records each request
 * and replays whatever answer was last set, so a single server serves a whole table of cases. An
 * empty service address skips the check and counts as current. UpdateServiceSettings is read from
 * a parsed registry file, and the environment variable overrides only the service address.
 */
#include "FileVersion.h"
#include "OutletContext.h"
#include "QtGTestPrinters.h"
#include "RegistryFileStore.h"
#include "SettingsStore.h"
#include "SoapTestServer.h"
#include "UpdateServiceClient.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// One element as elementsOf reports it: the namespace it resolved to, its local name, and the text
// directly inside it.
struct Element {
    QString namespaceUri;
    QString name;
    QString text;
};

// Every element of a document in document order, with the text directly inside it.
std::vector<Element> elementsOf(const QByteArray& xml) {
    std::vector<Element> elements;
    // Indices of the still-open elements, innermost last; indices rather than pointers, because
    // push_back may move the vector's contents. Text between child tags, whitespace included, is
    // added to the parent that is open at that moment.
    std::vector<size_t> open;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.push_back(elements.size());
            elements.push_back({reader.namespaceUri().toString(), reader.name().toString(), {}});
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                elements[open.back()].text += reader.text();
            }
            break;
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    // An error also makes atEnd true and ends the loop, so without this check a malformed body
    // would only give a shorter list.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
}

// Points the module at a server by setting only its service address.
void askAt(OutletContext& module, const QUrl& url) {
    module.updateService.serviceUrl = url.toString();
}

// Both out parameters are seeded with "stale", so the catch can confirm that checkVersion cleared
// them before failing. Returns the exception text, or "no error" if the call returned, whatever
// its result.
std::string checkFailure(OutletContext& module) {
    QString code = QStringLiteral("stale");
    QString desc = QStringLiteral("stale");
    try {
        module.checkVersion(code, desc);
    } catch (const std::exception& e) {
        EXPECT_TRUE(code.isEmpty() && desc.isEmpty()) << "the out parameters are emptied first";
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(UpdateCheck, PostsTheVersionQuestionAsASoapDocument) {
    SoapTestServer server;
    server.answerVersion(QStringLiteral("OK"), QString());
    OutletContext module;
    askAt(module, server.url());
    QString code, desc;
    EXPECT_TRUE(module.checkVersion(code, desc));

    // Exactly one request per check.
    ASSERT_EQ(server.requests.size(), 1u);
    const SoapTestServer::Request& request = server.requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/AppService.asmx");
    // The SOAPAction value carries its own double quotes, as SOAP 1.1 requires; header names are
    // looked up here in lower case.
    EXPECT_EQ(request.headers.value("soapaction"),
              "\"http://corvane.example/AppService/CheckApplicationVersion\"");
    EXPECT_EQ(request.headers.value("content-type"), "text/xml; charset=utf-8");

    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    const QString service = QStringLiteral("http://corvane.example/AppService/");
    const std::vector<Element> elements = elementsOf(request.body);
    // Five elements: Envelope, Body, the operation and its two parameters. Any extra element, a
    // SOAP Header for one, changes the count, and the ASSERT stops the test before the indexed
    // checks below read past the end.
    ASSERT_EQ(elements.size(), 5u) << request.body.toStdString();
    // Namespace and local name are compared together, so the prefixes used in the body do not
    // matter, but the namespace they resolve to does.
    EXPECT_EQ(elements[0].namespaceUri + elements[0].name, soap + QStringLiteral("Envelope"));
    EXPECT_EQ(elements[1].namespaceUri + elements[1].name, soap + QStringLiteral("Body"));
    EXPECT_EQ(elements[2].namespaceUri + elements[2].name,
              service + QStringLiteral("CheckApplicationVersion"));
    EXPECT_EQ(elements[3].namespaceUri + elements[3].name, service + QStringLiteral("App_ID"));
    EXPECT_EQ(elements[3].text, QStringLiteral("Printing Server"));
    EXPECT_EQ(elements[4].namespaceUri + elements[4].name, service + QStringLiteral("Local_Version"));
    EXPECT_EQ(elements[4].text, ownFileVersionText());
    // The body must open with the XML declaration naming UTF-8, matching the charset in the
    // content-type header.
    EXPECT_TRUE(request.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        << request.body.toStdString();
}

TEST(UpdateCheck, OnlyTheExactCodeOkMeansCurrent) {
    struct Case {
        const char* code;
        const char* desc;
        bool escaped; // the result carried as an escaped XML fragment instead of elements
        bool current;
    } cases[] = {
        {"OK", "", false, true},
        {"OK", "whatever the description says", true, true},
        {"ok", "Version 2.1 is out", false, false},  // letter case counts
        {" OK", "Version 2.1 is out", false, false}, // so does a blank
        {"OK ", "", true, false},
        {"Old", "Version 2.1.0.5 is available.", false, false},
        {"Old", "Version 2.1.0.5 is available.", true, false},
        {"", "", false, false}, // an empty code is not current either
    };
    SoapTestServer server;
    OutletContext module;
    askAt(module, server.url());
    // The server's answer is replaced for each case. The code and description must come back
    // exactly as sent, a leading or trailing blank included, whether the result arrived as
    // elements or as an escaped fragment.
    for (const Case& c : cases) {
        server.answerVersion(QString::fromLatin1(c.code), QString::fromLatin1(c.desc), c.escaped);
        QString code, desc;
        EXPECT_EQ(module.checkVersion(code, desc), c.current) << '"' << c.code << '"';
        EXPECT_EQ(code, QString::fromLatin1(c.code));
        EXPECT_EQ(desc, QString::fromLatin1(c.desc));
    }
}

TEST(UpdateCheck, FailuresOfTheCallAreRaisedWithTheirReason) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        const char* reason;
    } cases[] = {
        {"not XML", 200, "<html><body>Welcome</body>", "cannot be read"},
        {"cut off", 200, SoapTestServer::versionEnvelope("OK", "", false).left(200), "cannot be read"},
        {"other operation", 200,
         "<s:Envelope "
         "xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><Other/></s:Body></s:Envelope>",
         "unexpected element 'Other'"},
        {"no Response", 200,
         "<s:Envelope "
         "xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><CheckApplicationVersionResponse>"
         "<CheckApplicationVersionResult/></CheckApplicationVersionResponse></s:Body></s:Envelope>",
         "no Response element"},
        {"HTTP error", 503, "<html>busy</html>", "answered with HTTP status 503 Service Unavailable"},
        {"SOAP fault", 500, SoapTestServer::faultEnvelope(QStringLiteral("Unknown application")),
         "Unknown application"},
    };
    SoapTestServer server;
    OutletContext module;
    askAt(module, server.url());
    // Each case replaces the server's answer; checkFailure also checks that the out parameters
    // were emptied.
    for (const Case& c : cases) {
        // The reason phrase follows the status, and the 503 case expects that phrase echoed in the
        // message.
        server.answer(c.status, c.status == 503 ? "Service Unavailable" : (c.status == 500 ? "Error" : "OK"),
                      c.body);
        const std::string message = checkFailure(module);
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }
}

TEST(UpdateCheck, ServiceDownIsRaised) {
    QTcpServer probe;
    // Port 0 lets the system choose a free port; once it is closed, connecting there is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens on that port any more
    OutletContext module;
    askAt(module, QUrl(QStringLiteral("http://127.0.0.1:%1/AppService.asmx").arg(port)));
    const std::string message = checkFailure(module);
    EXPECT_NE(message.find("cannot be reached"), std::string::npos) << message;
}

// Without askAt the address is empty: checkVersion returns true without a request and still clears
// the stale out values.
TEST(UpdateCheck, NoServiceAddressMeansNoCheck) {
    OutletContext module;
    QString code = QStringLiteral("stale");
    QString desc = QStringLiteral("stale");
    EXPECT_TRUE(module.checkVersion(code, desc));
    EXPECT_TRUE(code.isEmpty());
    EXPECT_TRUE(desc.isEmpty());
}

TEST(UpdateCheck, RealServiceAddressesCanUseHttps) {
    // The maker's service is reached over HTTPS; without a TLS backend every real check would fail.
    EXPECT_TRUE(QSslSocket::supportsSsl()) << QSslSocket::activeBackend().toStdString();
}

TEST(UpdateServiceSettings, ComeFromTheMainKeyOrTheEnvironment) {
    // Cleared first so a value from the surrounding environment cannot mask the registry value,
    // and cleared again after use so later tests see none.
    qunsetenv("VELORIA_UPDATE_URL");
    const QByteArray file =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Corvane Solutions Programs\\Veloria Kitchen Printing "
        "Server]\r\n"
        "\"UpdateServiceURL\"=\"https://updates.corvane.example/AppService.asmx\"\r\n"
        "\"DownloadsURL\"=\"https://corvane.example/downloads\"\r\n";
    const auto store = RegistryFileStore::parse(file, QStringLiteral("HKCU.reg"));
    UpdateServiceSettings settings = UpdateServiceSettings::read(*store);
    EXPECT_EQ(settings.serviceUrl, QStringLiteral("https://updates.corvane.example/AppService.asmx"));
    EXPECT_EQ(settings.downloadsUrl, QStringLiteral("https://corvane.example/downloads"));

    // The variable replaces only the service address; the downloads address still comes from the
    // file.
    qputenv("VELORIA_UPDATE_URL", "http://127.0.0.1:8080/svc");
    settings = UpdateServiceSettings::read(*store);
    EXPECT_EQ(settings.serviceUrl, QStringLiteral("http://127.0.0.1:8080/svc"));
    EXPECT_EQ(settings.downloadsUrl, QStringLiteral("https://corvane.example/downloads"));
    qunsetenv("VELORIA_UPDATE_URL");

    // A file with only the header line yields two empty settings rather than an error.
    const auto empty =
        RegistryFileStore::parse("Windows Registry Editor Version 5.00\r\n", QStringLiteral("e.reg"));
    settings = UpdateServiceSettings::read(*empty);
    EXPECT_TRUE(settings.serviceUrl.isEmpty());
    EXPECT_TRUE(settings.downloadsUrl.isEmpty());

    const QByteArray wrongType = "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Corvane Solutions Programs\\Veloria Kitchen "
                                 "Printing Server]\r\n"
                                 "\"UpdateServiceURL\"=dword:00000001\r\n";
    const auto bad = RegistryFileStore::parse(wrongType, QStringLiteral("bad.reg"));
    // A dword where a string is expected must throw SettingsError with exactly this text; if read
    // returns instead, ADD_FAILURE records it and the test goes on.
    try {
        UpdateServiceSettings::read(*bad);
        ADD_FAILURE() << "a number is not an address";
    } catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'UpdateServiceURL'");
    }
}
