user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", ");
user_pref("network.proxy.http_port",8080);
