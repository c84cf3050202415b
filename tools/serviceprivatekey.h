#pragma once
// The private half of the service key, for the developer tools, the local service peer and the
// tests, which open request envelopes as the service does. It never goes into the program: the
// program has only the public half (protocol/servicepublickey.h).
#include "protocol/servicepublickey.h"

inline constexpr char ServicePrivateExponent[] =
    "0x"
    "788b5dbe814ebf660bc1864365c69cff4969b8290f499ab03436995fc7c42bbd"
    "ef70622e99757818044d7c46251c83af9cb2221c3b287446eb2dd1b3939e5f24"
    "2b4098fedcebe6a695ae52fc1565efea6f86c44ec86c9d2f7147ee9cd7b96328"
    "44f1e28714d5bbcc962d6606b6a2af4ccdb48f292f8ae419c0f9172b0e8cbd0d";
