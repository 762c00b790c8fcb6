// Interface texts of the settings screen's administration: user permissions and stores, and
// the recovery key's showing.
export const adminFr = {
  settingsPermissions: 'Autorisations',
  permDefault: 'Selon le rôle',
  permGranted: 'Accordée',
  permRevoked: 'Retirée',
  userStores: 'Magasins où il travaille',
  userStoresHint: 'Aucun coché : tous les magasins.',
  recoveryKeyPassword: 'Saisissez à nouveau votre mot de passe pour voir la clé',
  recoveryKeyPaper: 'Gardez-la sur papier, loin de cet ordinateur.',
  recoveryKeyAudited: 'Chaque affichage de la clé est inscrit au journal d’audit.',
  recoveryKeyHide: 'Masquer la clé',
  currentPassword: 'Mot de passe actuel',
};

export const adminEn: Record<keyof typeof adminFr, string> = {
  settingsPermissions: 'Permissions',
  permDefault: 'As the role',
  permGranted: 'Granted',
  permRevoked: 'Withdrawn',
  userStores: 'Stores they work in',
  userStoresHint: 'None ticked: every store.',
  recoveryKeyPassword: 'Enter your password again to see the key',
  recoveryKeyPaper: 'Keep it on paper, away from this computer.',
  recoveryKeyAudited: 'Every showing of the key is written to the audit log.',
  recoveryKeyHide: 'Hide the key',
  currentPassword: 'Current password',
};

export const adminAr: Record<keyof typeof adminFr, string> = {
  settingsPermissions: 'الصلاحيات',
  permDefault: 'حسب الدور',
  permGranted: 'ممنوحة',
  permRevoked: 'مسحوبة',
  userStores: 'المتاجر التي يعمل فيها',
  userStoresHint: 'دون اختيار: كل المتاجر.',
  recoveryKeyPassword: 'أدخل كلمة المرور مرة أخرى لعرض المفتاح',
  recoveryKeyPaper: 'احتفظ به على ورق، بعيدًا عن هذا الحاسوب.',
  recoveryKeyAudited: 'كل عرض للمفتاح يُسجَّل في سجل التدقيق.',
  recoveryKeyHide: 'إخفاء المفتاح',
  currentPassword: 'كلمة المرور الحالية',
};
