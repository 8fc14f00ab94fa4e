#include "services/http/rest_call.h"

namespace korvanta {

NetRequest restRequest(const RestContext& context, const RestCall& call) {
    NetRequest request;
    request.method = call.method;
    request.url = restUrl(context.base, call.path, call.query);
    request.headers = call.body ? jsonHeaders(context) : authHeaders(context);
    request.body = call.body;
    request.multipart = call.form;
    return request;
}

ReplyCheck successRange(std::string label) {
    return [label = std::move(label)](const NetReply& reply) { checkSuccessRange(label, reply); };
}

ReplyCheck exactStatus(std::string label, int expected) {
    return [label = std::move(label), expected](const NetReply& reply) {
        checkExactStatus(label, reply, expected);
    };
}

ReplyCheck checkBoth(ReplyCheck first, ReplyCheck then) {
    return [first = std::move(first), then = std::move(then)](const NetReply& reply) {
        first(reply);
        then(reply);
    };
}

}  // namespace korvanta
