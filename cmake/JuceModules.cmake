# placeholder: the shared JUCE module library comes with the shell
