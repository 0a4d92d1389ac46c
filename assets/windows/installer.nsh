; What Tessolin's Windows installer adds to CPack's NSIS script. CPack's
; CPACK_NSIS_DEFINES includes this file near the top of the script, after
; defining TESSOLIN_REGISTRY_KEY, TESSOLIN_VENDOR and TESSOLIN_UNINSTALLER;
; its macros are inserted by CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS,
; CPACK_NSIS_EXTRA_INSTALL_COMMANDS and CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
; (cmake/CPackProject.cmake.in).

; A 64-bit installer and uninstaller: they run where only 64-bit programs
; run, $PROGRAMFILES64 is the 64-bit Program Files, and the registry they
; write is the 64-bit view, where Apps & features looks for 64-bit programs.
Target amd64-unicode

!include FileFunc.nsh

!define TESSOLIN_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${TESSOLIN_REGISTRY_KEY}"

; CPack writes NSIS.InstallOptions.ini anew on every run, after its pre-build
; scripts, and the script packs it twice, reserved at the top and extracted
; in .onInit at the end: without a time stamp it leaves no trace of the run
; in the installer. The installed files between the two keep theirs, which
; CPack's pre-build script has set from SOURCE_DATE_EPOCH: TessolinRemoveOlder
; turns the time stamps on before them, and TessolinRegister off after them.
SetDateSave off

; At the start of the installation, before any file is written: a Tessolin
; that is installed already, this version or another, in this folder or in
; another, is removed by its own uninstaller, silently. `_?=` runs the
; uninstaller where it is and waits for it; it cannot delete itself while it
; runs, so the installer deletes it, and its folder when that is empty.
!macro TessolinRemoveOlder
  SetDateSave on
  ReadRegStr $R0 SHCTX "${TESSOLIN_UNINSTALL_KEY}" "InstallLocation"
  StrCmp $R0 "" tessolin_older_done
  IfFileExists "$R0\${TESSOLIN_UNINSTALLER}" 0 tessolin_older_done
  DetailPrint "Removing the Tessolin installed in $R0"
  ExecWait '"$R0\${TESSOLIN_UNINSTALLER}" /S _?=$R0'
  Delete "$R0\${TESSOLIN_UNINSTALLER}"
  RMDir "$R0"
  tessolin_older_done:
!macroend

; After CPack's own values in the Uninstall key: where Tessolin is, how to
; remove it without questions, its size in KiB, and NoModify and NoRepair as
; numbers (CPack writes them as text), as Apps & features reads them.
!macro TessolinRegister
  SetDateSave off
  WriteRegStr SHCTX "${TESSOLIN_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${TESSOLIN_UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\${TESSOLIN_UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${TESSOLIN_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${TESSOLIN_UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${TESSOLIN_UNINSTALL_KEY}" "EstimatedSize" $0
!macroend

; The Start-menu shortcut, in the folder that CPack's Start-menu page chose,
; with the program's icon. Its working folder is the install folder, where
; the program finds its font and icons.
!macro TessolinShortcut
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Tessolin.lnk" "$INSTDIR\tessolin.exe" "" \
    "$INSTDIR\tessolin.exe" 0
!macroend

; Inserted twice by CPack: for the Start-menu folder of the registry, and
; for the one that the Uninstall key names; $MUI_TEMP holds each in turn.
!macro TessolinDeleteShortcut
  Delete "$SMPROGRAMS\$MUI_TEMP\Tessolin.lnk"
!macroend

; CPack's uninstaller deletes the key under the publisher's name that holds
; the install folder, but not the publisher's key around it.
!macro TessolinUnregister
  DeleteRegKey SHCTX "Software\${TESSOLIN_VENDOR}\${TESSOLIN_REGISTRY_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\${TESSOLIN_VENDOR}"
!macroend
