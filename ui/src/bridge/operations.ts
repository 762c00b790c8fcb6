// The one table of service-bridge operations the screens may call: name -> argument and result
// types. A misspelt operation or a wrong argument fails the TypeScript build.
export interface AppInfo {
  name: string;
  version: string;
}

export interface Operations {
  'app/info': { args: Record<string, never>; result: AppInfo };
}

export type OperationName = keyof Operations;
