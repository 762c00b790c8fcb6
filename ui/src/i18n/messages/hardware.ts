// Texts of the hardware screen beyond the shared catalogue: printers are reached through this
// computer's CUPS queues, so the connection choices name CUPS where the queue is meant.
export const hardwareFr = {
  hwServeNote:
    'Cette page est ouverte dans un navigateur : l’impression passe par les imprimantes CUPS de l’ordinateur où tourne Quorvel Shops, pas par celles de ce navigateur.',
  hwConnRaw: 'USB / CUPS (brut)',
  hwConnNetwork: 'Réseau (TCP 9100)',
  hwDriver: 'Pilote CUPS',
  hwCodePage: 'Page de code (accents é è à ç)',
  hwCodePageHint: '16 = WPC1252 (Epson, Xprinter). Si les accents sont faux : essayez 19, 2, 47.',
  hwLabelOff: 'ZPL · TSPL · EPL · CUPS',
  hwScans: 'Lectures',
  hwScanTyped: 'Reçu',
  hwScanNothing: 'rien après le préfixe',
  hwSaveShortcut: 'Ctrl S',
};

export const hardwareEn: Record<keyof typeof hardwareFr, string> = {
  hwServeNote:
    'This page is open in a browser: printing goes through the CUPS printers of the computer running Quorvel Shops, not those of this browser.',
  hwConnRaw: 'USB / CUPS (raw)',
  hwConnNetwork: 'Network (TCP 9100)',
  hwDriver: 'CUPS driver',
  hwCodePage: 'Code page (accents é è à ç)',
  hwCodePageHint: '16 = WPC1252 (Epson, Xprinter). If accents come out wrong, try 19, 2, 47.',
  hwLabelOff: 'ZPL · TSPL · EPL · CUPS',
  hwScans: 'Scans',
  hwScanTyped: 'Received',
  hwScanNothing: 'nothing left after the prefix',
  hwSaveShortcut: 'Ctrl S',
};

export const hardwareAr: Record<keyof typeof hardwareFr, string> = {
  hwServeNote:
    'هذه الصفحة مفتوحة في متصفح: تتم الطباعة عبر طابعات CUPS في الحاسوب الذي يشغّل Quorvel Shops، لا عبر طابعات هذا المتصفح.',
  hwConnRaw: 'USB / CUPS (خام)',
  hwConnNetwork: 'شبكة (TCP 9100)',
  hwDriver: 'برنامج تشغيل CUPS',
  hwCodePage: 'صفحة الترميز (é è à ç)',
  hwCodePageHint: '16 = WPC1252 (Epson، Xprinter). إذا ظهرت الحروف خاطئة جرّب 19 أو 2 أو 47.',
  hwLabelOff: 'ZPL · TSPL · EPL · CUPS',
  hwScans: 'القراءات',
  hwScanTyped: 'المستلَم',
  hwScanNothing: 'لا شيء بعد البادئة',
  hwSaveShortcut: 'Ctrl S',
};
