#pragma once

// The internet-café gateway library iigw_client_api.dll.

// "INFOGW_api_req_netbar_lv": request kind 60, port 9000, the gateway's address, the output
// buffer, its capacity in and the length delivered out, an error text buffer and its size.
// 0 on success, else an error code.
using RequestNetbarLevelFn = int (*)(int request, int port, const char* gatewayAddress,
                                     unsigned char* output, int* length, char* errorText,
                                     int errorTextSize);
