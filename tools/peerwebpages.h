#pragma once
// The service's web host as the local peer plays it: the start page and the help page of the
// program's built-in browser and the news-ticker script (tools/web/, compiled in).
#include <string>

class TServicePeer;

inline constexpr char PeerHomePagePath[] = "/quorvel/client-sites/kv/home.jsp";
inline constexpr char PeerHelpPagePath[] = "/quorvel/client-sites/all/help.jsp";
inline constexpr char PeerNewsTickerPath[] = "/newsticker/newsticker.js";

// Serves the three at their paths.
void ServeWebPages(TServicePeer& peer);
