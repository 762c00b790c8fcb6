// The organization's time zone before a store context is read (the host's own default).
export const DEFAULT_TIME_ZONE = 'Africa/Algiers';
