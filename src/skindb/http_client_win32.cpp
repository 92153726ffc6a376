// Windows: the Winsock form of the client's connection is not built yet.
// Until it is, every request answers as one whose connection could not be
// opened ("[error]"), which the skin-database windows already report.
#include "skindb/http_client.h"

namespace skindb {

std::string PostRequest(const std::string& resource, const std::string& formBody) {
  return PostRequest(resource, formBody, {});
}

std::string PostRequest(const std::string& /*resource*/, const std::string& /*formBody*/,
                        const std::function<bool()>& /*keepGoing*/) {
  return kErrorResult;
}

}  // namespace skindb
