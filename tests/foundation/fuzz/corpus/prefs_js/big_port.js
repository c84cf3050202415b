user_pref("network.proxy.type", 1);
user_pref("network.proxy.socks", "s.example");
user_pref("network.proxy.socks_port", 99999999999);
