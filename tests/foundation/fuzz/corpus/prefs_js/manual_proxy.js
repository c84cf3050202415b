// Mozilla User Preferences

user_pref("browser.startup.homepage", "about:home");
user_pref("network.proxy.http", "proxy.example");
user_pref("network.proxy.http_port", 3128);
user_pref("network.proxy.socks", "socks.example");
user_pref("network.proxy.socks_port", 1080);
user_pref("network.proxy.type", 1);
