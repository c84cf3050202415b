// The news ticker: one line of news moving across the strip from right to left.
(function () {
  var news = [
    "Neue Klingeltöne zum Jahresende: Weihnachtslieder und die Hits des Jahres",
    "Logos und Bildmitteilungen jetzt für noch mehr Handys",
    "SMS in alle deutschen Netze für 1,5 Credits",
    "Tipp: Mit Strg+Enter verschicken Sie Ihre SMS sofort",
    "Geburtstage aus dem Adressbuch als Erinnerung per SMS"
  ];
  var host = document.currentScript ? document.currentScript.parentNode : document.body;
  var style = document.createElement("style");
  style.textContent =
    "@keyframes quorvel-ticker { from { transform: translateX(0); } to { transform: translateX(-100%); } }" +
    "#quorvel-ticker { overflow: hidden; white-space: nowrap; height: 23px; line-height: 23px; text-align: left;" +
    " font: bold 11px Verdana, Tahoma, sans-serif; color: #ffffff; }" +
    "#quorvel-ticker span { display: inline-block; padding-left: 100%;" +
    " animation: quorvel-ticker 45s linear infinite; }";
  document.head ? document.head.appendChild(style) : host.appendChild(style);
  var strip = document.createElement("div");
  strip.id = "quorvel-ticker";
  var line = document.createElement("span");
  line.textContent = "+++ " + news.join(" +++ ") + " +++";
  strip.appendChild(line);
  host.appendChild(strip);
})();
