#pragma once
// Puts the account pages into the main window through its start-up seams. The seams another
// installer filled before stay in force for the other pages: this one handles its own pages and
// hands every other call on. It also fills the import seams (contacts and calendar from the
// desktop's files, addresses from text files). The program installs it once before it creates
// the main window.
void InstallAccountPages();
