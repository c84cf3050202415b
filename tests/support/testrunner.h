#pragma once
// Every test program's run: the toolkit application (headless unless QT_QPA_PLATFORM names
// another platform), the application object, and before each test fresh, strict dialog hooks: a
// box, modal form, print or file dialog nobody expected fails the test, and so do answers a test
// scripted but never used.
int RunTestsWithStrictDialogs(int argc, char** argv);
