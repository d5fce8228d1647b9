// The data module's start-up update check, kept apart from the settings and the connection.
#include "FileVersion.h"
#include "OutletContext.h"
#include "UpdateServiceClient.h"

namespace {

// How this program names itself to the application web service.
const QString ApplicationId = QStringLiteral("Printing Server");

} // namespace

bool OutletContext::checkVersion(QString& Response_Code, QString& Response_Desc) {
    Response_Code.clear();
    Response_Desc.clear();
    if (updateService.serviceUrl.isEmpty()) {
        return true;
    }
    const QString localVersion = ownFileVersionText();
    // A fresh client per check: nothing of a previous call is kept.
    UpdateServiceClient client(QUrl(updateService.serviceUrl));
    const ApplicationVersionReply reply = client.CheckApplicationVersion(ApplicationId, localVersion);
    Response_Code = reply.code;
    Response_Desc = reply.desc;
    return Response_Code == QLatin1String("OK");
}
