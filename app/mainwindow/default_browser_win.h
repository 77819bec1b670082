#pragma once
// The program that opens web pages, which the clipboard text watcher starts
// with a copied address.

// The program that opens ".htm" files; empty when none was found.
extern char gszDefaultBrowser[260];
// Finds it, into gszDefaultBrowser (a step after the first picture).
void FindDefaultBrowser();
