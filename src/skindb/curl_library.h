#pragma once
// libcurl, loaded when the first download starts. Only the skin database
// downloads files; loading libcurl and the two dozen libraries it pulls in
// at start-up would cost every other command (`tavrel --version`,
// `tavrel render`) and the window's start-up about ten milliseconds.
#include <curl/curl.h>

namespace skindb {

struct CurlFunctions {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* curl);
  void (*easy_cleanup)(CURL* curl);
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
};

// The functions of the process's libcurl, loaded and initialised once (any
// thread may call this); null when libcurl cannot be loaded, with the
// reason printed once on stderr.
const CurlFunctions* Curl();

}  // namespace skindb
