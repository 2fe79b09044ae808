#!/usr/bin/env python3
"""Adds the coin table's name keys and country keys that the text table lacks, in every
language of assets/localization/strings.tsv:

    python3 tools/coin_table/make_coin_texts.py [assets/coins/coinData.csv] [assets/localization/strings.tsv]

A coin's name is its face value in each language's words for the currency, with the plural
that language uses after that number; rows already in the table are left as they are, so a
translator's better wording stays.
"""
import csv, sys

TABLE = sys.argv[1] if len(sys.argv) > 1 else "assets/coins/coinData.csv"
STRINGS = sys.argv[2] if len(sys.argv) > 2 else "assets/localization/strings.tsv"
LANGS = ["en", "es", "fr", "de", "it", "pt-BR", "ru", "tr", "pl", "ja", "ko", "zh-CN", "zh-TW", "ar", "hi"]

COUNTRIES = {
 "gbr": ["United Kingdom", "Reino Unido", "Royaume-Uni", "Vereinigtes Königreich", "Regno Unito", "Reino Unido", "Великобритания", "Birleşik Krallık", "Wielka Brytania", "イギリス", "영국", "英国", "英國", "المملكة المتحدة", "यूनाइटेड किंगडम"],
 "deu": ["Germany", "Alemania", "Allemagne", "Deutschland", "Germania", "Alemanha", "Германия", "Almanya", "Niemcy", "ドイツ", "독일", "德国", "德國", "ألمانيا", "जर्मनी"],
 "fra": ["France", "Francia", "France", "Frankreich", "Francia", "França", "Франция", "Fransa", "Francja", "フランス", "프랑스", "法国", "法國", "فرنسا", "फ़्रांस"],
 "ita": ["Italy", "Italia", "Italie", "Italien", "Italia", "Itália", "Италия", "İtalya", "Włochy", "イタリア", "이탈리아", "意大利", "義大利", "إيطاليا", "इटली"],
 "esp": ["Spain", "España", "Espagne", "Spanien", "Spagna", "Espanha", "Испания", "İspanya", "Hiszpania", "スペイン", "스페인", "西班牙", "西班牙", "إسبانيا", "स्पेन"],
 "irl": ["Ireland", "Irlanda", "Irlande", "Irland", "Irlanda", "Irlanda", "Ирландия", "İrlanda", "Irlandia", "アイルランド", "아일랜드", "爱尔兰", "愛爾蘭", "أيرلندا", "आयरलैंड"],
 "grc": ["Greece", "Grecia", "Grèce", "Griechenland", "Grecia", "Grécia", "Греция", "Yunanistan", "Grecja", "ギリシャ", "그리스", "希腊", "希臘", "اليونان", "यूनान"],
 "can": ["Canada", "Canadá", "Canada", "Kanada", "Canada", "Canadá", "Канада", "Kanada", "Kanada", "カナダ", "캐나다", "加拿大", "加拿大", "كندا", "कनाडा"],
 "aus": ["Australia", "Australia", "Australie", "Australien", "Australia", "Austrália", "Австралия", "Avustralya", "Australia", "オーストラリア", "오스트레일리아", "澳大利亚", "澳洲", "أستراليا", "ऑस्ट्रेलिया"],
 "ind": ["India", "India", "Inde", "Indien", "India", "Índia", "Индия", "Hindistan", "Indie", "インド", "인도", "印度", "印度", "الهند", "भारत"],
 "bra": ["Brazil", "Brasil", "Brésil", "Brasilien", "Brasile", "Brasil", "Бразилия", "Brezilya", "Brazylia", "ブラジル", "브라질", "巴西", "巴西", "البرازيل", "ब्राज़ील"],
 "mex": ["Mexico", "México", "Mexique", "Mexiko", "Messico", "México", "Мексика", "Meksika", "Meksyk", "メキシコ", "멕시코", "墨西哥", "墨西哥", "المكسيك", "मेक्सिको"],
 "rus": ["Russia", "Rusia", "Russie", "Russland", "Russia", "Rússia", "Россия", "Rusya", "Rosja", "ロシア", "러시아", "俄罗斯", "俄羅斯", "روسيا", "रूस"],
 "kor": ["South Korea", "Corea del Sur", "Corée du Sud", "Südkorea", "Corea del Sud", "Coreia do Sul", "Южная Корея", "Güney Kore", "Korea Południowa", "韓国", "대한민국", "韩国", "韓國", "كوريا الجنوبية", "दक्षिण कोरिया"],
 "che": ["Switzerland", "Suiza", "Suisse", "Schweiz", "Svizzera", "Suíça", "Швейцария", "İsviçre", "Szwajcaria", "スイス", "스위스", "瑞士", "瑞士", "سويسرا", "स्विट्ज़रलैंड"],
 "swe": ["Sweden", "Suecia", "Suède", "Schweden", "Svezia", "Suécia", "Швеция", "İsveç", "Szwecja", "スウェーデン", "스웨덴", "瑞典", "瑞典", "السويد", "स्वीडन"],
 "zaf": ["South Africa", "Sudáfrica", "Afrique du Sud", "Südafrika", "Sudafrica", "África do Sul", "ЮАР", "Güney Afrika", "Republika Południowej Afryki", "南アフリカ", "남아프리카 공화국", "南非", "南非", "جنوب أفريقيا", "दक्षिण अफ़्रीका"],
 "tur": ["Türkiye", "Turquía", "Turquie", "Türkei", "Turchia", "Turquia", "Турция", "Türkiye", "Turcja", "トルコ", "튀르키예", "土耳其", "土耳其", "تركيا", "तुर्की"],
}

# Currency words: for ru and pl (one, few, many), for the others (one, other); one string
# when the word does not change.
U = {
 "cent": {"en": ("Cent", "Cents"), "es": ("centavo", "centavos"), "fr": ("cent", "cents"), "de": "Cent", "it": ("centesimo", "centesimi"), "pt-BR": ("centavo", "centavos"), "ru": ("цент", "цента", "центов"), "tr": "Sent", "pl": ("cent", "centy", "centów"), "ja": "セント", "ko": "센트", "zh-CN": "分", "zh-TW": "分", "ar": "سنت", "hi": "सेंट"},
 "dollar": {"en": ("Dollar", "Dollars"), "es": ("dólar", "dólares"), "fr": ("dollar", "dollars"), "de": "Dollar", "it": ("dollaro", "dollari"), "pt-BR": ("dólar", "dólares"), "ru": ("доллар", "доллара", "долларов"), "tr": "Dolar", "pl": ("dolar", "dolary", "dolarów"), "ja": "ドル", "ko": "달러", "zh-CN": "元", "zh-TW": "元", "ar": "دولار", "hi": "डॉलर"},
 "yen": {"en": "Yen", "es": ("yen", "yenes"), "fr": ("yen", "yens"), "de": "Yen", "it": "yen", "pt-BR": ("iene", "ienes"), "ru": ("иена", "иены", "иен"), "tr": "Yen", "pl": ("jen", "jeny", "jenów"), "ja": "円", "ko": "엔", "zh-CN": "日元", "zh-TW": "日圓", "ar": "ين", "hi": "येन"},
 "yuan": {"en": "Yuan", "es": "yuan", "fr": "yuan", "de": "Yuan", "it": "yuan", "pt-BR": "yuan", "ru": ("юань", "юаня", "юаней"), "tr": "Yuan", "pl": ("juan", "juany", "juanów"), "ja": "元", "ko": "위안", "zh-CN": "元", "zh-TW": "元", "ar": "يوان", "hi": "युआन"},
 "peso": {"en": ("Peso", "Pesos"), "es": ("peso", "pesos"), "fr": ("peso", "pesos"), "de": "Peso", "it": ("peso", "pesos"), "pt-BR": ("peso", "pesos"), "ru": "песо", "tr": "Peso", "pl": "peso", "ja": "ペソ", "ko": "페소", "zh-CN": "比索", "zh-TW": "披索", "ar": "بيزو", "hi": "पेसो"},
 "pence": {"en": "Pence", "es": "peniques", "fr": "pence", "de": "Pence", "it": "pence", "pt-BR": "pence", "ru": ("пенни", "пенса", "пенсов"), "tr": "Peni", "pl": ("pens", "pensy", "pensów"), "ja": "ペンス", "ko": "펜스", "zh-CN": "便士", "zh-TW": "便士", "ar": "بنس", "hi": "पेंस"},
 "pound": {"en": ("Pound", "Pounds"), "es": ("libra", "libras"), "fr": ("livre", "livres"), "de": "Pfund", "it": ("sterlina", "sterline"), "pt-BR": ("libra", "libras"), "ru": ("фунт", "фунта", "фунтов"), "tr": "Sterlin", "pl": ("funt", "funty", "funtów"), "ja": "ポンド", "ko": "파운드", "zh-CN": "英镑", "zh-TW": "英鎊", "ar": "جنيه", "hi": "पाउंड"},
 "euro cent": {"en": ("Euro Cent", "Euro Cents"), "es": ("céntimo", "céntimos"), "fr": ("centime", "centimes"), "de": "Cent", "it": ("centesimo", "centesimi"), "pt-BR": ("cêntimo", "cêntimos"), "ru": ("евроцент", "евроцента", "евроцентов"), "tr": "Avro Sent", "pl": ("eurocent", "eurocenty", "eurocentów"), "ja": "ユーロセント", "ko": "유로센트", "zh-CN": "欧分", "zh-TW": "歐分", "ar": "سنت يورو", "hi": "यूरो सेंट"},
 "euro": {"en": ("Euro", "Euros"), "es": ("euro", "euros"), "fr": ("euro", "euros"), "de": "Euro", "it": "euro", "pt-BR": ("euro", "euros"), "ru": "евро", "tr": "Avro", "pl": "euro", "ja": "ユーロ", "ko": "유로", "zh-CN": "欧元", "zh-TW": "歐元", "ar": "يورو", "hi": "यूरो"},
 "rupee": {"en": ("Rupee", "Rupees"), "es": ("rupia", "rupias"), "fr": ("roupie", "roupies"), "de": ("Rupie", "Rupien"), "it": ("rupia", "rupie"), "pt-BR": ("rupia", "rupias"), "ru": ("рупия", "рупии", "рупий"), "tr": "Rupi", "pl": ("rupia", "rupie", "rupii"), "ja": "ルピー", "ko": "루피", "zh-CN": "卢比", "zh-TW": "盧比", "ar": "روبية", "hi": "रुपये"},
 "real": {"en": "Real", "es": "real", "fr": "real", "de": "Real", "it": "real", "pt-BR": "real", "ru": "реал", "tr": "Real", "pl": "real", "ja": "レアル", "ko": "헤알", "zh-CN": "雷亚尔", "zh-TW": "雷亞爾", "ar": "ريال", "hi": "रियाल"},
 "centavo": {"en": ("Centavo", "Centavos"), "es": ("centavo", "centavos"), "fr": ("centavo", "centavos"), "de": ("Centavo", "Centavos"), "it": ("centavo", "centavos"), "pt-BR": ("centavo", "centavos"), "ru": "сентаво", "tr": "Sentavo", "pl": "centavo", "ja": "センターボ", "ko": "센타보", "zh-CN": "分", "zh-TW": "分", "ar": "سنتافو", "hi": "सेंटावो"},
 "ruble": {"en": ("Ruble", "Rubles"), "es": ("rublo", "rublos"), "fr": ("rouble", "roubles"), "de": "Rubel", "it": ("rublo", "rubli"), "pt-BR": ("rublo", "rublos"), "ru": ("рубль", "рубля", "рублей"), "tr": "Ruble", "pl": ("rubel", "ruble", "rubli"), "ja": "ルーブル", "ko": "루블", "zh-CN": "卢布", "zh-TW": "盧布", "ar": "روبل", "hi": "रूबल"},
 "won": {"en": "Won", "es": ("won", "wones"), "fr": ("won", "wons"), "de": "Won", "it": "won", "pt-BR": ("won", "wons"), "ru": "вон", "tr": "Won", "pl": ("won", "wony", "wonów"), "ja": "ウォン", "ko": "원", "zh-CN": "韩元", "zh-TW": "韓圜", "ar": "وون", "hi": "वॉन"},
 "franc": {"en": ("Franc", "Francs"), "es": ("franco", "francos"), "fr": ("franc", "francs"), "de": "Franken", "it": ("franco", "franchi"), "pt-BR": ("franco", "francos"), "ru": ("франк", "франка", "франков"), "tr": "Frank", "pl": ("frank", "franki", "franków"), "ja": "フラン", "ko": "프랑", "zh-CN": "法郎", "zh-TW": "法郎", "ar": "فرنك", "hi": "फ़्रैंक"},
 "krona": {"en": ("Krona", "Kronor"), "es": ("corona", "coronas"), "fr": ("couronne", "couronnes"), "de": ("Krone", "Kronen"), "it": ("corona", "corone"), "pt-BR": ("coroa", "coroas"), "ru": ("крона", "кроны", "крон"), "tr": "Kron", "pl": ("korona", "korony", "koron"), "ja": "クローナ", "ko": "크로나", "zh-CN": "克朗", "zh-TW": "克朗", "ar": "كرونة", "hi": "क्रोना"},
 "rand": {"en": "Rand", "es": "rand", "fr": "rand", "de": "Rand", "it": "rand", "pt-BR": "rand", "ru": ("рэнд", "рэнда", "рэндов"), "tr": "Rand", "pl": ("rand", "randy", "randów"), "ja": "ランド", "ko": "랜드", "zh-CN": "兰特", "zh-TW": "蘭特", "ar": "راند", "hi": "रैंड"},
 "lira": {"en": "Lira", "es": ("lira", "liras"), "fr": ("livre", "livres"), "de": "Lira", "it": ("lira", "lire"), "pt-BR": ("lira", "liras"), "ru": ("лира", "лиры", "лир"), "tr": "Lira", "pl": ("lir", "liry", "lir"), "ja": "リラ", "ko": "리라", "zh-CN": "里拉", "zh-TW": "里拉", "ar": "ليرة", "hi": "लीरा"},
}
# The face value's unit word as the table writes it -> the currency above.
UNIT_OF = {"cent": "cent", "cents": "cent", "dollar": "dollar", "dollars": "dollar", "yen": "yen",
           "yuan": "yuan", "peso": "peso", "pesos": "peso", "pence": "pence", "pound": "pound",
           "pounds": "pound", "euro cent": "euro cent", "euro": "euro", "rupees": "rupee",
           "real": "real", "centavos": "centavo", "centavo": "centavo", "rubles": "ruble",
           "won": "won", "francs": "franc", "franc": "franc", "krona": "krona", "kronor": "krona",
           "rand": "rand", "lira": "lira"}

def form(words, lang, n):
    if isinstance(words, str):
        return words
    if lang in ("ru", "pl"):
        one, few, many = words
        if lang == "ru" and n % 10 == 1 and n % 100 != 11:
            return one
        if lang == "pl" and n == 1:
            return one
        if n % 10 in (2, 3, 4) and n % 100 not in (12, 13, 14):
            return few
        return many
    return words[0] if n == 1 else words[1]

def name(value, unit, lang):
    word = form(U[unit][lang], lang, value)
    if lang == "ja":
        return f"{value}{word}硬貨"
    if lang in ("ko", "zh-CN", "zh-TW"):
        return f"{value}{word}"
    return f"{value} {word}"

# Coins whose face value repeats within their country: told apart by the year shown.
rows = list(csv.DictReader(open(TABLE, encoding="utf-8")))
seen = {}
for r in rows:
    seen.setdefault((r["country"], r["Denomination"]), []).append(r["uniqueID"])

lines = open(STRINGS, encoding="utf-8").read().split("\n")
header = lines[0].split("\t")
assert header[1:] == LANGS, header
have = {l.split("\t", 1)[0] for l in lines[1:]}
added = []
for code, names in COUNTRIES.items():
    key = "country." + code
    if key not in have:
        added.append("\t".join([key] + names))
for r in rows:
    key = r["NameKey"]
    if key in have:
        continue
    denomination = r["Denomination"].lower()
    if denomination == "threepence":
        value, unit = 3, "pence"
    else:
        number, _, word = denomination.partition(" ")
        value, unit = int(number), UNIT_OF[word]
    texts = []
    for lang in LANGS:
        text = name(value, unit, lang)
        if lang == "en" and denomination == "threepence":
            text = "Threepence"
        if len(seen[(r["country"], r["Denomination"])]) > 1:
            text += f" ({r['year']})"
        texts.append(text)
    added.append("\t".join([key] + texts))
if added:
    with open(STRINGS, "w", encoding="utf-8") as f:
        f.write("\n".join(lines + added))
print(f"{len(added)} rows added")
