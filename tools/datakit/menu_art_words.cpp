/*
 * Gives menu artwork its words by element name. Caption searches the layout tables, then local
 * tables of whole names and name endings, and falls back to the name itself; FrameText finds a
 * list of texts and picks one by frame number. Both are linear searches in which the first match
 * wins, so the order of the tables and tests matters wherever a name fits more than one. The
 * message, story, comment and repair arrays are plain data for callers to index. Nothing here
 * changes after start-up.
 */
#include "tools/datakit/menu_art_words.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

#include "frontend/pages/network_layout.h"
#include "frontend/pages/setup_layout.h"

namespace menu_art {

namespace {

// The readable texts of the frames of message panels and picture sets, by element name.
struct FrameTexts {
    // A whole element name in kFrameTexts, but only the end of one in kWeaponPictures.
    const char* name;
    // The list does not own its strings' array. That array lasts as long as the program because
    // the tables are namespace-scope objects; an entry built inside a function would dangle once
    // its scope ended.
    std::initializer_list<const char*> texts;
};
// Every list needs at least one text, since FrameText takes the frame number modulo the list's
// size.
const FrameTexts kFrameTexts[] = {
    {"msg window", {"Выберите пилота из списка", "Войти или удалить пилота", "Введите имя нового пилота",
                    "Удалить этого пилота?"}},
    {"msg box", {"Выберите самолёт или оружие", "Покупка оформлена", "Сдайте самолёт в обмен"}},
    {"trade in msg", {"Обмен: старый самолёт в зачёт", "Обмен невозможен"}},
    {"insufficient funds", {"Недостаточно кредитов"}},
    {"pilot status", {"Пилот в строю", "Пилот ранен", "Пилот в плену", "Пилот погиб", "Пилот спасён"}},
    {"rank", {"Лейтенант", "Ст. лейтенант", "Капитан", "Майор", "Полковник"}},
    {"Chest mdl", {"Крылья пилота", "Знак 1-й степени", "Знак 2-й степени", "Знак 3-й степени", "Знак героя"}},
    {"campaign name", {"Гуадалканал", "Флорида", "Изабель", "Рассел", "Нью-Джорджия", "Рендова",
                       "Велья-Лавелья", "Коломбангара", "Шуазёль"}},
    {"separation distance", {"2 мили", "4 мили", "6 миль"}},
    {"altitude distance", {"3000 футов", "9000 футов", "13000 футов"}},
    {"name win", {"Опреснитель", "Гавань", "Военный комплекс"}},
    {"description win", {"Водоснабжение острова", "Причалы и склады", "Казармы и ангары"}},
    {"legends", {"Базы", "Самолёты", "Корабли", "Цели"}},
};
// The weapon pictures of the two-player and network pages by the end of their names, in
// their frame orders.
const FrameTexts kWeaponPictures[] = {
    {" ctr wpn USA", {"ACP", "Без оружия", "Не несёт"}},
    {" ctr wpn Daduz", {"HP-200", "Без оружия", "Не несёт"}},
    {" wing wpn USA", {"Без оружия", "EPSP", "ML-50", "APL-25"}},
    {" wing wpn Daduz", {"Без оружия", "WPP", "Z-ACP"}},
    {" ctr wpn", {"Не несёт", "ACP", "HP-200", "Без оружия"}},
    {" wing wpn", {"Без оружия", "EPSP", "ML-50", "APL-25", "WPP", "Z-ACP"}},
};
// The aircraft pictures in the frame order of their pages: the configuration and two-player
// pages' ten, and the air-to-air training page's twenty opponents.
const char* const kAircraftPictures[] = {"Ворур Одод",  "Ворур Одод B",    "Ворур Одод 2", "Райд Зире",
                                         "Райд Зире D", "Супер Райд Зире", "Вурера Воде",  "Дозизе",
                                         "Дидур Эзири", "Дуридев"};
// The order differs from kAircraftPictures, so the two are not interchangeable: frame 3 is
// "Дуридев" here and "Райд Зире" there.
const char* const kOpponentPictures[] = {"Дидур Эзири",  "Дозизе",          "Дедудиз",     "Дуридев",
                                         "Даруци",       "Зузуварир",       "Веро",        "Шакал",
                                         "Ланс",         "Пантера",         "Леопард",     "Дедоз Ове",
                                         "Ворур Одод 2", "Ворур Одод B",    "Ворур Одод",  "Супер Райд Зире",
                                         "Райд Зире D",  "Райд Зире",       "Вурера Воде", "Джекнайф"};

}  // namespace

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned. An empty prefix matches every text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The name must not be null, as it goes straight to strcmp. The result is a copy, independent of
// the tables.
std::string Caption(const char* name) {
    // Spans let tables of different lengths share one loop without copying their entries.
    const std::span<const ButtonArt> buttons[] = {kNavStrip,         kMainMenuModes,       kSinglePlayerModes,
                                                  kSinglePlayerPictures, kLearningCentre,  kWeaponDataButtons,
                                                  kMissionBriefButtons, kTrainingButtons,  kHistoryButtons};
    for (std::span<const ButtonArt> table : buttons)
        for (const ButtonArt& b : table)
            if (std::strcmp(b.name, name) == 0) return b.caption;
    for (const CampaignRoomArt& room : kCampaignRooms)
        if (std::strcmp(room.lite.name, name) == 0) return room.lite.caption;
    // These two are single objects rather than tables, so they are reached by pointer.
    for (const ButtonArt* b : {&kLaunchTube, &kListExit})
        if (std::strcmp(b->name, name) == 0) return b->caption;
    // Single elements are gathered into a local array so that they can join the list of spans
    // below as one more table.
    const ElementArt singles[] = {kConfirmButton,  kCampaignReturn,       kLogonReturn,     kSummaryBonusLabel,
                                  kModemMain,      kConfigAircraftButton};
    const std::span<const ElementArt> elements[] = {
        kLogonButtons,   kLogonLites,        kPurchaseButtons, kCatalogueButtons, kDebriefButtons,
        kJoystickButtons, kConfigReturns,    kGroundButtons,   kModemSettings,    kNetworkButtons,
        kNetworkTargets, kOnlineButtons,     kOnlineSides,     kOnlineCommButtons, kOnlineCommAreas,
        singles};
    // An element with an empty caption is passed over, so a later table, an ending or the name
    // itself can still supply the words. The button tables above have no such test, and their
    // first match is final.
    for (std::span<const ElementArt> table : elements)
        for (const ElementArt& e : table)
            if (std::strcmp(e.name, name) == 0 && e.caption[0]) return e.caption;
    // Each row holds two element names that share the caption in its third place.
    for (const auto& aircraft : kConfigAircraftNames)
        if (std::strcmp(aircraft[0], name) == 0 || std::strcmp(aircraft[1], name) == 0) return aircraft[2];
    // The painted buttons, which have no element of their own.
    static const std::pair<const char*, const char*> kPainted[] = {
        {"air vics", "Победы"},       {"ribbons&medals", "Награды"},  {"records", "Личное дело"},
        {"Summary", "Итоги"},         {"DeBrief", "Разбор"},          {"next item btn", "Следующий"},
        {"chat box", "Сообщения"},    {"msg win", "Сообщения"},       {"host ready", "Готов"},
        {"join ready", "Готов"},      {"rtn 2 map", "Карта"},         {"zoom_box", "Функция"},
    };
    for (const auto& [key, caption] : kPainted)
        if (std::strcmp(key, name) == 0) return caption;
    const std::string text = name;
    // A leading space makes the ending a separate word: a name ending in " map" matches, one
    // ending in "bitmap" does not. No ending here is the tail of another, so their order is free.
    static const std::pair<const char*, const char*> kEndings[] = {
        {" lt btn", "<"},  {" rt btn", ">"}, {"lt arrow", "<"}, {"rt arrow", ">"}, {" map", "Карта"},
        {" AC list", "Список"}, {" lev 1", "1"}, {" lev 2", "2"}, {" lev 3", "3"}, {" lev 4", "4"},
        {" cover", "—"},        {" ready lite", "Готов"},
    };
    for (const auto& [ending, caption] : kEndings)
        if (text.ends_with(ending)) return caption;
    // An unlisted element is still labelled, with its own name.
    return text;
}

const char* const kMenuMessages[2][4] = {
    {"Один пилот против империи Дадуз", "Два игрока: модем или кабель", "Бой в локальной сети",
     "Арена в сети: до 32 пилотов"},
    {"Учебный центр: техника и тренировки", "Свободный полёт над островами", "Архив: история мира",
     "Кампания: Соломоновы острова"},
};
const char* const kStories[5] = {"Эпоха моторов подходила к концу.", "Империя Дадуз росла на западе.",
                                "Союз США расширял границы.", "Корпоративные семьи делили рынки.",
                                "Кризис у Соломоновых островов."};

// The array size comes from kDebriefLines: more texts than that would not compile, and fewer would
// leave null pointers at the end.
const char* const kDebriefComments[kDebriefLines] = {
    "Отличный полёт, пилот.",          "Задание выполнено.",          "Цель не уничтожена.",
    "Вы покинули район боя.",          "Огонь по своим недопустим.",  "Самолёт потерян."};
const char* const kRepairLines[kDebriefLines] = {
    "Ремонт двигателя.",               "Ремонт крыла.",               "Замена шасси.",
    "Ремонт топливной системы.",       "Замена приборов.",            "Самолёт списан."};

// Frame numbers past the end of a list wrap round: frame 5 of a three-text list gives text 2.
const char* FrameText(const std::string& name, int32_t f) {
    for (const FrameTexts& entry : kFrameTexts)
        if (name == entry.name) return entry.texts.begin()[size_t(f) % entry.texts.size()];
    // The entries with a side at the end cannot be caught by the plain " ctr wpn" or " wing wpn",
    // because the side's name is then the last word.
    for (const FrameTexts& entry : kWeaponPictures)
        if (name.ends_with(entry.name)) return entry.texts.begin()[size_t(f) % entry.texts.size()];
    // This test must stay ahead of the next one, as a "grp ... AC" name also ends in " AC" and
    // would otherwise get the ten-picture list.
    if (StartsWith(name, "grp ") && name.ends_with(" AC"))
        return kOpponentPictures[size_t(f) % std::size(kOpponentPictures)];
    if (name.ends_with(" AC") || name == "AC Pics")
        return kAircraftPictures[size_t(f) % std::size(kAircraftPictures)];
    // Null tells the caller that the name has no texts, so it must be checked before use.
    return nullptr;
}


}  // namespace menu_art
