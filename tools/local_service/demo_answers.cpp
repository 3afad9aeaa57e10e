/*
 * Registers a pinned-chart route that answers 428 when the form's graph_data field is missing or
 * empty and 201 otherwise, keeping nothing it receives.
 */
#include "local_service/demo_answers.h"

#include "support/fake_service.h"

void addDemoAnswerRoutes(FakeService& service) {
    service.on("POST", QStringLiteral("/api/v1/dashboards/add-graph-to-dashboard/"),
               [](const RecordedRequest& request) {
                   if (request.formFields().value(QStringLiteral("graph_data")).isEmpty())
                       return ScriptedResponse::json(
                           428, R"({"server_message":"Missing required parameters."})");
                   return ScriptedResponse::json(
                       201, R"({"server_message":"The graph has been added to your dashboard."})");
               });
}
