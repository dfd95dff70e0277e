#pragma once

#include "platform/Api.h"

// The internet-café gateway library iigw_client_api.dll, linked by the executable.
#if defined(CAFE_GATEWAY_BUILD)
#define CAFE_GATEWAY_API extern "C" VELMORA_DLL_EXPORT
#else
#define CAFE_GATEWAY_API extern "C" VELMORA_DLL_IMPORT
#endif

// Asks the gateway for the café's information: request kind 60, port 9000, the gateway's
// address, the output buffer, its capacity in and the length of the information out, an
// error text buffer and its size. 0 on success, else an error code.
CAFE_GATEWAY_API int INFOGW_api_req_netbar_lv(int request, int port, const char* gatewayAddress,
                                              unsigned char* output, int* length,
                                              char* errorText, int errorTextSize);
