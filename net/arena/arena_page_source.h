#pragma once
// The world's arena session and the menus' radio chat as the online arena's pages read them.
class OnlinePageSource;

OnlinePageSource* ArenaPageSource();
